#include "TMemo.h"

#include "Exceptions.h"
#include "FileContents.h"
#include "PaneText.h"
#include "PropertyTable.h"
#include "qt/ScreenText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QPlainTextEdit *Editor(QWidget *widget) { return static_cast<QPlainTextEdit *>(widget); }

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

// Takes text whose every CR stands before a LF.
QString ToScreenLines(std::string_view crlfText) {
    std::string lf;
    lf.reserve(crlfText.size());
    for (char c : crlfText)
        if (c != '\r')
            lf += c;
    return ToScreen(lf);
}

} // namespace

AnsiString TStrings::GetText() const { return memo_->ReadText(); }
void TStrings::SetText(AnsiString value) { memo_->WriteText(value); }
int TStrings::GetCount() const { return memo_->LineCount(); }

void TStrings::LoadFromFile(const AnsiString &FileName) {
    SetText(AnsiString(ReadWholeFile(FileName)));
}

void TStrings::SaveToFile(const AnsiString &FileName) const {
    WriteWholeFile(FileName, GetText().View());
}

TMemo::TMemo(TComponent *Owner) : TControl(Owner, new QPlainTextEdit) {
    Editor(Widget())->setTabChangesFocus(true);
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
    QPlainTextEdit *editor = Editor(Widget());
    editor->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

AnsiString TMemo::ReadText() const {
    return FromScreenLines(Editor(Widget())->document()->toRawText());
}

void TMemo::WriteText(const AnsiString &value) {
    const std::string normalized = pane_text::NormalizeLineBreaks(value.View());
    if (normalized == ReadText().Bytes())
        return;
    const std::string_view kept = pane_text::UpToNul(normalized);
    if (kept.size() > static_cast<size_t>(maxCapacity_))
        throw EInvalidOperation("Text exceeds memo capacity");
    Editor(Widget())->setPlainText(ToScreenLines(kept));
}

int TMemo::LineCount() const {
    const QTextDocument *document = Editor(Widget())->document();
    const int blocks = document->blockCount();
    return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}
