// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemo.h"

#include "Cp1250.h"
#include "Exceptions.h"
#include "FileContents.h"
#include "FileSaving.h"
#include "PaneText.h"
#include "PropertyTable.h"
#include "qt/ScreenText.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

class PendingTextWatcher : public QObject {
  public:
    PendingTextWatcher(std::function<void()> takeIn, QObject *parent)
        : QObject(parent), takeIn_(std::move(takeIn)) {}

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusIn:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            takeIn_();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    std::function<void()> takeIn_;
};

QPlainTextEdit *Editor(QWidget *widget) {
    return static_cast<QPlainTextEdit *>(widget);
}

// The document keeps paragraphs apart with U+2029; the program sees CR LF.
AnsiString FromScreenLines(const QString &raw) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(raw.size()) + static_cast<size_t>(raw.size()) / 16);
    const std::string converted = FromScreen(raw).Bytes();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == QChar::ParagraphSeparator)
            bytes += "\r\n";
        else
            bytes += converted[static_cast<size_t>(i)];
    }
    return AnsiString(std::move(bytes));
}

// Takes text whose every CR stands before a LF; the document wants LF alone.
QString ToScreenLines(std::string_view crlfText) {
    QString text(static_cast<qsizetype>(crlfText.size()), Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype length = 0;
    for (char c : crlfText)
        if (c != '\r')
            out[length++] = QChar(cp1250::ToUnicode(static_cast<unsigned char>(c)));
    text.truncate(length);
    return text;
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

// A string's memory beyond its text goes back once it is more than twice
// the text and this much, so that an emptied or much shortened pane frees
// what it held.
constexpr size_t kSpareKept = 65536;

void GiveBackSpare(std::string &text) {
    if (text.capacity() > 2 * text.size() + kSpareKept)
        text.shrink_to_fit();
}

// A pane's lines come back to the allocator as many small pieces, which it
// keeps for later unless told; so an emptied pane gave nothing back.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// Text that a pane lets go of is worth giving back from this much on.
constexpr size_t kFreedWorthGivingBack = 1 << 20;

// Measured with both scroll bars always on, as the program's panes have
// them, and the pane's own copy included, a pane holds about 4.4 bytes per
// byte of a playlist's 100-byte lines and 6.4 per byte of a list's 40-byte
// lines: 3 per byte and some 140 per line. Setting a text costs 2 more per
// byte for a moment. With its lines limited as below, a full pane holds at
// most about 5 bytes per byte of capacity, and two of them, one being set,
// some 12: so a pane takes at most physical memory / 32, which leaves more
// than half of it to the rest of the machine.
constexpr unsigned long long kMemoryPerByteOfCapacity = 32;
// Short lines cost far more per byte (16.6 for 10-byte lines), so a full
// pane's lines must average this much, which adds at most 140 / 64 bytes
// per byte. A pane whose viewport changes size lays out every line, at
// about 470 bytes a line, and holds even so at most 10 per byte.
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

TMemo::TMemo(TComponent *Owner) : TControl(Owner, new QPlainTextEdit) {
    Editor(Widget())->setTabChangesFocus(true);
    SetScrollBars(TScrollStyle::ssNone);
    SetTabStop(true);
    WatchWidget();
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
    QPlainTextEdit *editor = Editor(Widget());
    editor->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

AnsiString TMemo::ReadText() const {
    return AnsiString(CurrentText());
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

const std::string &TMemo::CurrentText() const {
    TakeInPending();
    if (!copyValid_)
        KeepCopy(FromScreenLines(Editor(Widget())->document()->toRawText()).Bytes());
    return copy_;
}

void TMemo::KeepCopy(std::string text) const {
    copy_ = std::move(text);
    GiveBackSpare(copy_);
    copyValid_ = true;
}

void TMemo::CheckRoom(size_t length, size_t lineBreaks) const {
    if (length > static_cast<size_t>(maxCapacity_) ||
        lineBreaks > static_cast<size_t>(maxLineBreaks_))
        throw EInvalidOperation("Text exceeds memo capacity");
}

void TMemo::Show(std::string text) {
    const size_t before = Length();
    // What waited to be appended is replaced as well.
    pending_.clear();
    GiveBackSpare(pending_);
    pendingBreaks_ = 0;
    changingItself_ = true;
    Editor(Widget())->setPlainText(ToScreenLines(text));
    changingItself_ = false;
    const size_t after = text.size();
    KeepCopy(std::move(text));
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
    const size_t keptLength = kept.size();
    std::string shown =
        normalizedCopy.empty() ? std::move(value).Bytes() : std::move(normalizedCopy);
    shown.resize(keptLength);
    Show(std::move(shown));
}

// Reads a piece at a time and keeps only what the pane shows, up to the
// first NUL, so that a file far bigger than the pane fails as soon as its
// text outgrows the room, and one of zeros is never read on.
void TMemo::Load(const AnsiString &fileName) {
    RegularFileReader file(fileName);
    if (!file.IsOpen())
        throw EFOpenError::ForFile(fileName);
    std::vector<char> buffer(kReadPiece);
    std::string text;
    std::string normalizedCopy;
    size_t breaks = 0;
    bool endsInCr = false;
    bool cutAtNul = false;
    while (!cutAtNul) {
        const long got = file.Read(buffer.data(), buffer.size());
        if (got < 0)
            throw EFOpenError::ForFile(fileName);
        if (got == 0)
            break;
        const std::string_view piece(buffer.data(), static_cast<size_t>(got));
        std::string_view kept = pane_text::UpToNul(piece);
        cutAtNul = kept.size() < piece.size();
        // The last piece's closing CR already became CR LF.
        if (endsInCr && kept.starts_with('\n'))
            kept.remove_prefix(1);
        endsInCr = kept.ends_with('\r');
        const std::string_view normalized = WithCrLfBreaks(kept, normalizedCopy);
        text += normalized;
        breaks += LineBreaksIn(normalized);
        CheckRoom(text.size(), breaks);
    }
    if (!cutAtNul && text == CurrentText())
        return;
    Show(std::move(text));
}

// The pane's text never holds a lone CR, so appending a piece whose breaks
// are made CR LF gives what setting the joined text would.
void TMemo::Append(const AnsiString &piece) {
    std::string normalizedCopy;
    const std::string_view normalized = WithCrLfBreaks(piece.View(), normalizedCopy);
    const std::string_view kept = pane_text::UpToNul(normalized);
    if (normalized.empty())
        return;
    const size_t breaks = LineBreaksIn(kept);
    CheckRoom(Length() + kept.size(), LineBreaks() + breaks);
    if (pending_.empty())
        QTimer::singleShot(0, Widget(), [this] { TakeInPending(); });
    pending_ += kept;
    pendingBreaks_ += breaks;
    if (copyValid_)
        copy_ += kept;
}

size_t TMemo::Length() const {
    const QTextDocument *document = Editor(Widget())->document();
    // Characters without the document's closing separator, and one byte more
    // for each break, which the program sees as CR LF.
    const auto breaks = static_cast<size_t>(document->blockCount() - 1);
    return static_cast<size_t>(document->characterCount() - 1) + breaks + pending_.size();
}

size_t TMemo::LineBreaks() const {
    return static_cast<size_t>(Editor(Widget())->document()->blockCount() - 1) + pendingBreaks_;
}

void TMemo::TakeInPending() const {
    if (pending_.empty())
        return;
    QPlainTextEdit *editor = Editor(Widget());
    QTextDocument *document = editor->document();
    // Like setting the whole text, this leaves nothing to undo, and keeps
    // the memory for it.
    changingItself_ = true;
    if (document->isEmpty()) {
        // A whole list into a cleared pane: the quickest way in.
        editor->setPlainText(ToScreenLines(pending_));
    } else {
        document->setUndoRedoEnabled(false);
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(ToScreenLines(pending_));
        document->setUndoRedoEnabled(true);
    }
    changingItself_ = false;
    pending_.clear();
    GiveBackSpare(pending_);
    pendingBreaks_ = 0;
}

// Input and focus reach the pane only after what was appended.
void TMemo::WatchWidget() {
    QObject::connect(Editor(Widget())->document(), &QTextDocument::contentsChanged, Widget(),
                     [this] {
                         if (!changingItself_)
                             copyValid_ = false;
                     });
    auto *watcher = new PendingTextWatcher([this] { TakeInPending(); }, Widget());
    Widget()->installEventFilter(watcher);
    Editor(Widget())->viewport()->installEventFilter(watcher);
}

int TMemo::LineCount() const {
    TakeInPending();
    const QTextDocument *document = Editor(Widget())->document();
    const int blocks = document->blockCount();
    return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}
