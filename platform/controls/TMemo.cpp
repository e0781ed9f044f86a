// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TMemo.h"

#include "platform/Exceptions.h"
#include "platform/files/FileContents.h"
#include "platform/files/FileSaving.h"
#include "platform/layouts/PropertyTable.h"
#include "platform/qt/PaneWidget.h"
#include "platform/text/PaneText.h"

#include <algorithm>
#include <limits>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

PaneWidget *Pane(QWidget *widget) {
    return static_cast<PaneWidget *>(widget);
}

// The text with every line break made CR LF. Most texts arrive so and need
// no copy; otherwise `copy` holds the changed text.
std::string_view WithCrLfBreaks(std::string_view text, std::string &copy) {
    if (pane_text::HasOnlyCrLfBreaks(text))
        return text;
    copy = pane_text::NormalizeLineBreaks(text);
    return copy;
}

size_t LineBreaksIn(std::string_view crlfText) {
    return static_cast<size_t>(std::count(crlfText.begin(), crlfText.end(), '\n'));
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

// A pane holds its text and 4 bytes a line for where each line starts:
// measured with both scroll bars on, about 1.1 bytes per byte of a
// playlist's 100-byte lines or a list's 40-byte ones and 1.4 per byte of
// 10-byte lines, and as much again for a moment while a file is read, as
// the old text stays shown until the new one is complete. The limits below
// date from panes that held up to 5 bytes per byte and are kept as they
// were: a pane holds at most physical memory / 32, whose lines average at
// least 64 bytes.
constexpr unsigned long long kMemoryPerByteOfCapacity = 32;
constexpr int kBytesPerLineBreak = 64;

// Big enough that a read costs little beside what is done with its bytes.
constexpr size_t kReadPiece = 65536;

} // namespace

AnsiString TStrings::GetText() const {
    return memo_->ReadText();
}
void TStrings::SetText(AnsiString value) {
    memo_->WriteText(std::move(value));
}
int TStrings::GetCount() const {
    return memo_->LineCount();
}

void TStrings::LoadFromFile(const AnsiString &FileName) {
    memo_->Load(FileName);
}

void TStrings::SaveToFile(const AnsiString &FileName) const {
    WriteWholeFile(FileName, memo_->CurrentText());
}

void TStrings::AppendText(const AnsiString &piece) {
    memo_->Append(piece);
}

TMemo::TMemo(TComponent *Owner) : TControl(Owner, new PaneWidget) {
    SetScrollBars(TScrollStyle::ssNone);
    SetTabStop(true);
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
    PaneWidget *pane = Pane(Widget());
    pane->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

AnsiString TMemo::ReadText() const {
    return AnsiString(std::string(CurrentText()));
}

int TMemo::DefaultCapacity() {
    static const int capacity = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGE_SIZE);
        const unsigned long long most = std::numeric_limits<int>::max();
        if (pages <= 0 || pageSize <= 0)
            return static_cast<int>(most);
        const unsigned long long memory =
            static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
        return static_cast<int>(std::min(memory / kMemoryPerByteOfCapacity, most));
    }();
    return capacity;
}

int TMemo::DefaultLineBreaks() {
    return DefaultCapacity() / kBytesPerLineBreak;
}

std::string_view TMemo::CurrentText() const {
    return Pane(Widget())->Text();
}

void TMemo::CheckRoom(size_t length, size_t lineBreaks) const {
    if (length > static_cast<size_t>(maxCapacity_) ||
        lineBreaks > static_cast<size_t>(maxLineBreaks_))
        throw EInvalidOperation("Text exceeds memo capacity");
}

void TMemo::ReplaceText(PaneBuffer text) {
    PaneWidget *pane = Pane(Widget());
    const size_t before = pane->Buffer().Size();
    const size_t after = text.Size();
    pane->SetText(std::move(text));
    if (before > 2 * after + kFreedWorthGivingBack)
        GiveBackFreedMemory();
}

void TMemo::WriteText(AnsiString value) {
    std::string normalizedCopy;
    const std::string_view normalized = WithCrLfBreaks(value.View(), normalizedCopy);
    if (normalized == CurrentText())
        return;
    const std::string_view kept = pane_text::UpToNul(normalized);
    CheckRoom(kept.size(), LineBreaksIn(kept));
    PaneBuffer text;
    text.Append(kept);
    ReplaceText(std::move(text));
}

// Reads a piece at a time straight into a new buffer, and keeps only what
// the pane shows, up to the first NUL, so that a file far bigger than the
// pane fails as soon as its text outgrows the room, and one of zeros is
// never read on. The pane's text changes only once the file is read.
void TMemo::Load(const AnsiString &fileName) {
    RegularFileReader file(fileName);
    if (!file.IsOpen())
        throw EFOpenError::ForFile(fileName);
    std::vector<char> piece(kReadPiece);
    PaneBuffer text;
    text.Reserve(std::min(file.Size(), static_cast<size_t>(maxCapacity_)));
    std::string normalizedCopy;
    bool endsInCr = false;
    bool cutAtNul = false;
    while (!cutAtNul) {
        const long got = file.Read(piece.data(), piece.size());
        if (got < 0)
            throw EFOpenError::ForFile(fileName);
        if (got == 0)
            break;
        const std::string_view read(piece.data(), static_cast<size_t>(got));
        std::string_view kept = pane_text::UpToNul(read);
        cutAtNul = kept.size() < read.size();
        // The last piece's closing CR already became CR LF.
        if (endsInCr && kept.starts_with('\n'))
            kept.remove_prefix(1);
        endsInCr = kept.ends_with('\r');
        const std::string_view normalized = WithCrLfBreaks(kept, normalizedCopy);
        CheckRoom(text.Size() + normalized.size(), text.LineBreaks() + LineBreaksIn(normalized));
        text.Append(normalized);
    }
    if (!cutAtNul && text.All() == CurrentText())
        return;
    ReplaceText(std::move(text));
}

// The pane's text never holds a lone CR, so appending a piece whose breaks
// are made CR LF gives what setting the joined text would.
void TMemo::Append(const AnsiString &piece) {
    PaneWidget *pane = Pane(Widget());
    const PaneBuffer &text = pane->Buffer();
    // Most pieces of a list hold no line break and no NUL: they go in as
    // they are, which keeps a list of millions of pieces quick.
    if (piece.View().find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) {
        CheckRoom(text.Size() + piece.View().size(), text.LineBreaks());
        pane->AppendText(piece.View());
        return;
    }
    std::string normalizedCopy;
    const std::string_view normalized = WithCrLfBreaks(piece.View(), normalizedCopy);
    const std::string_view kept = pane_text::UpToNul(normalized);
    if (kept.empty())
        return;
    CheckRoom(text.Size() + kept.size(), text.LineBreaks() + LineBreaksIn(kept));
    pane->AppendText(kept);
}

int TMemo::LineCount() const {
    const PaneBuffer &text = Pane(Widget())->Buffer();
    const size_t lines = text.LineBreaks() + (text.LineLength(text.LineCount() - 1) > 0 ? 1 : 0);
    return static_cast<int>(std::min<size_t>(lines, std::numeric_limits<int>::max()));
}
