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
#include <functional>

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
    SetText(AnsiString(ReadWholeFile(FileName)));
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

const std::string &TMemo::CurrentText() const {
    TakeInPending();
    if (!copyValid_) {
        copy_ = FromScreenLines(Editor(Widget())->document()->toRawText()).Bytes();
        copyValid_ = true;
    }
    return copy_;
}

void TMemo::WriteText(AnsiString value) {
    std::string normalizedCopy;
    const std::string_view normalized = WithCrLfBreaks(value.View(), normalizedCopy);
    if (normalized == CurrentText())
        return;
    const std::string_view kept = pane_text::UpToNul(normalized);
    if (kept.size() > static_cast<size_t>(maxCapacity_))
        throw EInvalidOperation("Text exceeds memo capacity");
    const size_t keptLength = kept.size();
    changingItself_ = true;
    Editor(Widget())->setPlainText(ToScreenLines(kept));
    changingItself_ = false;
    copy_ = normalizedCopy.empty() ? std::move(value).Bytes() : std::move(normalizedCopy);
    copy_.resize(keptLength);
    copyValid_ = true;
}

// The pane's text never holds a lone CR, so appending a piece whose breaks
// are made CR LF gives what setting the joined text would.
void TMemo::Append(const AnsiString &piece) {
    std::string normalizedCopy;
    const std::string_view normalized = WithCrLfBreaks(piece.View(), normalizedCopy);
    const std::string_view kept = pane_text::UpToNul(normalized);
    if (normalized.empty())
        return;
    if (Length() + kept.size() > static_cast<size_t>(maxCapacity_))
        throw EInvalidOperation("Text exceeds memo capacity");
    if (pending_.empty())
        QTimer::singleShot(0, Widget(), [this] { TakeInPending(); });
    pending_ += kept;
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
