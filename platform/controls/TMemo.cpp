// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TMemo.h"

#include "platform/Exceptions.h"
#include "platform/FormHost.h"
#include "platform/files/FileContents.h"
#include "platform/files/FileSaving.h"
#include "platform/layouts/PropertyTable.h"
#include "platform/pane/PaneDocument.h"
#include "platform/pane/PaneInput.h"
#include "platform/pane/PaneRoom.h"
#include "platform/qt/PaneWidget.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

PaneWidget *Pane(QWidget *widget) {
    return static_cast<PaneWidget *>(widget);
}

// Freed text goes back to the allocator, which keeps small pieces for later
// unless told; an emptied pane gives its memory back to the machine.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// Text that a pane lets go of is worth giving back from this much on.
constexpr size_t kFreedWorthGivingBack = 1 << 20;

// Big enough that a read costs little beside what is done with its bytes.
constexpr size_t kReadPiece = 65536;

// While updating, the pane is readied for this much of the appended
// pieces at a time, which are written straight into its store; a piece of
// more goes in on its own.
constexpr size_t kGatheredAtMost = 64 * 1024;

} // namespace

AnsiString TStrings::GetText() {
    return memo_->ReadText();
}
void TStrings::SetText(const AnsiString &value) {
    memo_->WriteText(value);
}
int TStrings::GetCount() {
    return memo_->LineCount();
}

void TStrings::LoadFromFile(const AnsiString &FileName) {
    memo_->Load(FileName);
}

void TStrings::SaveToFile(const AnsiString &FileName) {
    memo_->SaveText(FileName);
}

void TStrings::AppendText(const AnsiString &piece) {
    memo_->AppendPieces({piece.View()});
}

void TStrings::AppendPieces(std::initializer_list<std::string_view> pieces) {
    memo_->AppendPieces(pieces);
}

void TStrings::BeginUpdate() {
    memo_->BeginUpdate();
}

void TStrings::EndUpdate() {
    memo_->EndUpdate();
}

TMemo::TMemo(TComponent *Owner) : TControl(Owner, new PaneWidget) {
    DocumentWithGathered().SetCapacity(DefaultRoom());
    // What the pane's own work fails with, a paste short of memory say, is
    // the standard report, as a handler's failure is.
    Pane(ReadyWidget())->SetFailureReport([this](std::exception_ptr failure) {
        HostOf(this).Deliver([failure](TObject *) { std::rethrow_exception(failure); }, this);
    });
    SetScrollBars(TScrollStyle::ssNone);
    SetTabStop(true);
}

PaneDocument &TMemo::DocumentWithGathered() {
    PutInGathered();
    return Pane(ReadyWidget())->Document();
}

const PaneDocument &TMemo::DocumentSoFar() const {
    return Pane(WidgetSoFar())->Document();
}

int TMemo::GetTextLen() const {
    const size_t length = DocumentSoFar().Size() + DocumentSoFar().WrittenBytes();
    return static_cast<int>(std::min<size_t>(length, std::numeric_limits<int>::max()));
}

int TMemo::GetMaxCapacity() const {
    return static_cast<int>(DocumentSoFar().Capacity().bytes);
}

void TMemo::SetMaxCapacity(int value) {
    PaneCapacity capacity = DocumentWithGathered().Capacity();
    capacity.bytes = static_cast<size_t>(std::max(value, 0));
    DocumentWithGathered().SetCapacity(capacity);
}

int TMemo::GetMaxLineBreaks() const {
    return static_cast<int>(DocumentSoFar().Capacity().lineBreaks);
}

void TMemo::SetMaxLineBreaks(int value) {
    PaneCapacity capacity = DocumentWithGathered().Capacity();
    capacity.lineBreaks = static_cast<size_t>(std::max(value, 0));
    DocumentWithGathered().SetCapacity(capacity);
}

const PropertyTable &TMemo::Properties() {
    using enum TScrollStyle;
    static const PropertyTable table(&TControl::Properties(),
                                     {EnumProperty("ScrollBars", &TMemo::SetScrollBars,
                                                   {{"ssNone", ssNone},
                                                    {"ssHorizontal", ssHorizontal},
                                                    {"ssVertical", ssVertical},
                                                    {"ssBoth", ssBoth}})});
    return table;
}

void TMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    const bool horizontal = value == TScrollStyle::ssHorizontal || value == TScrollStyle::ssBoth;
    const bool vertical = value == TScrollStyle::ssVertical || value == TScrollStyle::ssBoth;
    PaneWidget *pane = Pane(ReadyWidget());
    pane->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

AnsiString TMemo::ReadText() {
    const PaneDocument &text = DocumentWithGathered();
    return AnsiString(text.Slice(0, text.Size()));
}

// The text is written as the document holds it, a piece at a time: an
// edited list is thousands of pieces, which are never joined for it.
void TMemo::SaveText(const AnsiString &fileName) {
    const PaneDocument &text = DocumentWithGathered();
    std::vector<std::string_view> pieces;
    text.Visit(0, text.Size(), [&pieces](std::string_view piece) { pieces.push_back(piece); });
    WriteWholeFile(fileName, pieces);
}

// Where the machine's memory cannot be told, the pieces' limit stands.
PaneCapacity TMemo::DefaultRoom() {
    static const PaneCapacity room = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0)
            return PaneCapacity{};
        return PaneRoomFor(static_cast<std::uint64_t>(pages) *
                           static_cast<std::uint64_t>(pageSize));
    }();
    return room;
}

void TMemo::CheckRoom(size_t length, size_t lineBreaks) const {
    if (!DocumentSoFar().Fits(length, lineBreaks))
        throw EInvalidOperation("Text exceeds memo capacity");
}

void TMemo::ReplaceText(PaneStore text) {
    const size_t before = DocumentWithGathered().Size();
    const size_t after = text.Size();
    DocumentWithGathered().SetText(std::move(text));
    if (before > 2 * after + kFreedWorthGivingBack)
        GiveBackFreedMemory();
}

// The pane takes the text up to a NUL, but a text with a NUL is never the
// one it holds, which has none.
void TMemo::WriteText(const AnsiString &value) {
    std::string copy;
    PaneInput input;
    const std::string_view kept = input.Next(value.View(), copy);
    if (!input.Ended() && DocumentWithGathered().Equals(kept))
        return;
    CheckRoom(kept.size(), 0);
    PaneStore text;
    text.Append(kept);
    CheckRoom(text.Size(), text.LineFeeds());
    ReplaceText(std::move(text));
}

namespace {

// Takes into the store what the input rule kept of the bytes just read into
// its room: where they are, moved up over what the rule left out, or copied
// from where the rule made them.
void TakeRead(PaneStore &text, std::string_view read, std::string_view kept) {
    if (kept.empty())
        return;
    const std::less_equal<const char *> notAfter;
    if (notAfter(read.data(), kept.data()) &&
        notAfter(kept.data() + kept.size(), read.data() + read.size()))
        std::memmove(const_cast<char *>(read.data()), kept.data(), kept.size());
    else
        std::memcpy(text.Room(kept.size()), kept.data(), kept.size());
    text.Added(kept.size());
}

// Whether what is left of the file fits beside what was measured of it,
// whatever it holds: a byte becomes at most two bytes and one line break.
bool RestFits(const PaneDocument &pane, const PaneInputSize &measured, size_t left) {
    return left <= PaneCapacity::kMostBytes &&
           pane.Fits(measured.Bytes() + 2 * left, measured.LineBreaks() + left);
}

// What the pane would hold of the file, measured a piece at a time without
// keeping it, as far as is needed to know whether it fits: not at all where
// the file's size alone shows that it does, and no further than where the
// rest is sure to fit or the text already does not.
PaneInputSize MeasureFile(RegularFileReader &file, const PaneDocument &pane,
                          const AnsiString &fileName) {
    PaneInputSize measured;
    std::unique_ptr<char[]> piece;
    while (!measured.Ended() && pane.Fits(measured.Bytes(), measured.LineBreaks()) &&
           !RestFits(pane, measured, file.Left())) {
        if (!piece)
            piece = std::make_unique_for_overwrite<char[]>(kReadPiece);
        const long got = file.Read(piece.get(), kReadPiece);
        if (got < 0)
            throw EFOpenError::ForFile(fileName);
        if (got == 0)
            break;
        measured.Next({piece.get(), static_cast<size_t>(got)});
    }
    return measured;
}

} // namespace

// A file whose text cannot fit the pane is refused before any of it is
// held: it is measured first (MeasureFile). Then it is read a piece at a
// time straight into a new buffer, keeping only what the pane shows, up to
// the first NUL, so that one of zeros is never read on, and checked again
// as it comes, as it may have grown since. The pane's text changes only
// once the file is read.
void TMemo::Load(const AnsiString &fileName) {
    RegularFileReader file(fileName);
    if (!file.IsOpen())
        throw EFOpenError::ForFile(fileName);
    const PaneInputSize measured = MeasureFile(file, Pane(ReadyWidget())->Document(), fileName);
    CheckRoom(measured.Bytes(), measured.LineBreaks());
    if (!file.Rewind())
        throw EFOpenError::ForFile(fileName);
    PaneStore text;
    text.Reserve(
        std::min(std::max(measured.Bytes(), file.Size()), DocumentWithGathered().Capacity().bytes));
    std::string copy;
    PaneInput input;
    while (!input.Ended() && file.Left() > 0) {
        char *room = text.RoomToFill(std::min(file.Left(), kReadPiece));
        const long got = file.Read(room, std::min(file.Left(), kReadPiece));
        if (got < 0)
            throw EFOpenError::ForFile(fileName);
        if (got == 0)
            break;
        const std::string_view read(room, static_cast<size_t>(got));
        TakeRead(text, read, input.Next(read, copy));
        CheckRoom(text.Size(), text.LineFeeds());
    }
    if (!input.Ended() && DocumentWithGathered().Equals(text.View(0, text.Size())))
        return;
    ReplaceText(std::move(text));
}

// The pane's text never holds a lone CR, so appending pieces whose breaks
// are made CR LF gives what setting the joined text would. While the lines
// are updated, the pieces of a line that go in as they are and fit are
// written straight into the pane's store, checked once for them all.
void TMemo::AppendPieces(std::initializer_list<std::string_view> pieces) {
    if (updating_ > 0 && WriteInPlace(pieces))
        return;
    std::string copy;
    for (const std::string_view piece : pieces) {
        const auto [kept, breaks] = PaneInputCounted(piece, copy);
        if (!kept.empty())
            Take(kept, breaks);
    }
}

// Pieces that the input rule keeps as they are, or that are a line break
// alone, written in place where all of them fit the room and the memory
// readied; false, with nothing written, where not.
bool TMemo::WriteInPlace(std::initializer_list<std::string_view> pieces) {
    size_t bytes = 0;
    size_t breaks = 0;
    for (const std::string_view piece : pieces) {
        if (piece == "\n") {
            bytes += 2;
            ++breaks;
        } else if (PaneInputTakesAsItIs(piece)) {
            bytes += piece.size();
        } else {
            return false;
        }
    }
    PaneDocument &text = Pane(ReadyWidget())->Document();
    if (!text.Fits(text.Size() + text.WrittenBytes() + bytes,
                   text.LineBreaks() + text.WrittenLineBreaks() + breaks))
        return false;
    char *out = text.WriteAppend(bytes, breaks);
    if (!out)
        return false;
    for (const std::string_view piece : pieces) {
        if (piece == "\n") {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
    }
    return true;
}

// Adds a piece as the pane takes it, once it is known to fit. While
// updating, the pane is readied before a piece is written into it for what
// the room then holds: taking the written pieces in allocates nothing, and
// cannot fail wherever the update ends, whoever reads the text first. A
// pane without memory for them fails here, with the pieces before in it.
// The line breaks are readied for as they come, so that the line index
// grows as it would with the text, not ahead of it.
void TMemo::Take(std::string_view kept, size_t breaks) {
    PaneDocument &text = Pane(ReadyWidget())->Document();
    CheckRoom(text.Size() + text.WrittenBytes() + kept.size(),
              text.LineBreaks() + text.WrittenLineBreaks() + breaks);
    if (updating_ == 0 || kept.size() > kGatheredAtMost) {
        text.Append(kept);
        return;
    }
    char *room = text.WriteAppend(kept.size(), breaks);
    if (!room) {
        text.ReserveAppend(kGatheredAtMost, breaks);
        room = text.WriteAppend(kept.size(), breaks);
    }
    std::memcpy(room, kept.data(), kept.size());
}

void TMemo::BeginUpdate() {
    if (updating_++ == 0)
        ReadyWidget()->setUpdatesEnabled(false);
}

void TMemo::EndUpdate() {
    if (updating_ == 0 || --updating_ > 0)
        return;
    PutInGathered();
    ReadyWidget()->setUpdatesEnabled(true);
}

void TMemo::PutInGathered() {
    Pane(ReadyWidget())->Document().TakeWritten();
}

int TMemo::LineCount() {
    const PaneDocument &text = DocumentWithGathered();
    const size_t lines = text.LineBreaks() + (text.LineLength(text.LineCount() - 1) > 0 ? 1 : 0);
    return static_cast<int>(std::min<size_t>(lines, std::numeric_limits<int>::max()));
}
