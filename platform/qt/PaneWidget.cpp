// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneWidget.h"

#include "platform/text/Cp1250.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The text keeps this far from the pane's edges, as a text document does.
constexpr qreal kMargin = 4;
// Where tabs stop, in pixels, as in a text document.
constexpr qreal kTabStop = 80;
// Longer lines are measured with each character's own width instead of
// being laid out, so that a line of a megabyte costs what its visible part
// costs; shaping such a line would take seconds for every key.
constexpr size_t kLongLine = 2048;
// How far around the caret input methods see its line.
constexpr size_t kImReach = 1000;
// No line is laid out wider than this.
constexpr qreal kLayoutWidth = 1e6;

QTextOption PaneOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    return option;
}

} // namespace

PaneWidget::PaneWidget() {
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    MeasureGlyphs();
    UpdateScrollBars();
}

PaneWidget::~PaneWidget() = default;

void PaneWidget::MeasureGlyphs() {
    const QFontMetricsF metrics(font());
    for (int byte = 0; byte < 256; ++byte)
        advance_[static_cast<size_t>(byte)] =
            metrics.horizontalAdvance(QChar(cp1250::ToUnicode(static_cast<unsigned char>(byte))));
    averageAdvance_ = metrics.averageCharWidth();
    // Lines are as high as a laid-out line with its leading, as in a text
    // document, whose metrics are rounded to whole pixels.
    QTextLayout sample(QStringLiteral("X"), font());
    sample.beginLayout();
    QTextLine row = sample.createLine();
    row.setLeadingIncluded(true);
    sample.endLayout();
    lineHeight_ = std::max<qreal>(1, row.height());
    widest_ = 0;
}

void PaneWidget::SetText(PaneBuffer text) {
    const bool told = QAccessible::isActive() && buffer_.Size() <= kToldAtMost;
    const std::string removed = told ? std::string(Text()) : std::string();
    buffer_ = std::move(text);
    caret_ = anchor_ = 0;
    wantedX_ = -1;
    ForgetHistory();
    widest_ = 0;
    notifyFrom_ = SIZE_MAX;
    updatePending_ = true;
    FlushUpdate();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    if (told && buffer_.Size() <= kToldAtMost)
        NotifyTextChange(0, removed, std::string(Text()));
}

void PaneWidget::AppendText(std::string_view crlfText) {
    if (crlfText.empty())
        return;
    if (QAccessible::isActive())
        notifyFrom_ = std::min(notifyFrom_, buffer_.Size());
    buffer_.Append(crlfText);
    if (!undo_.empty() || !redo_.empty())
        ForgetHistory();
    mayJoinTyping_ = false;
    ScheduleUpdate();
}

void PaneWidget::ScheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { FlushUpdate(); }, Qt::QueuedConnection);
}

void PaneWidget::FlushUpdate() {
    if (!updatePending_)
        return;
    updatePending_ = false;
    UpdateScrollBars();
    viewport()->update();
    if (notifyFrom_ != SIZE_MAX) {
        const size_t from = std::exchange(notifyFrom_, SIZE_MAX);
        if (QAccessible::isActive())
            NotifyTextChange(from, {}, buffer_.Slice(from, buffer_.Size() - from));
    }
}

void PaneWidget::SetSelection(size_t anchor, size_t caret) {
    anchor_ = std::min(anchor, buffer_.Size());
    caret_ = std::min(caret, buffer_.Size());
    // Never between a CR and its LF.
    for (size_t *offset : {&anchor_, &caret_})
        if (*offset > 0 && *offset < buffer_.Size() && buffer_.At(*offset) == '\n')
            --*offset;
    mayJoinTyping_ = false;
    CaretMoved();
}

QString PaneWidget::ScreenText(size_t from, size_t length) const {
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype used = 0;
    for (size_t i = from; i < from + length; ++i) {
        const char byte = buffer_.At(i);
        if (byte != '\r')
            out[used++] = QChar(cp1250::ToUnicode(static_cast<unsigned char>(byte)));
    }
    text.truncate(used);
    return text;
}

QString PaneWidget::SelectedText() const {
    return ScreenText(SelectionStart(), SelectionEnd() - SelectionStart());
}

void PaneWidget::SetReadOnly(bool value) {
    readOnly_ = value;
    setAttribute(Qt::WA_InputMethodEnabled, !value);
    viewport()->update();
}

// Layout

qreal PaneWidget::LineHeight() const {
    return lineHeight_;
}

int PaneWidget::LinesInView() const {
    return std::max(1, static_cast<int>((viewport()->height() - kMargin - 1) / LineHeight()));
}

size_t PaneWidget::FirstLineInView() const {
    return static_cast<size_t>(std::max(0, verticalScrollBar()->value()));
}

QPointF PaneWidget::LineOrigin(size_t line) const {
    const qreal row = static_cast<qreal>(line) - static_cast<qreal>(FirstLineInView());
    return {kMargin - horizontalScrollBar()->value(), kMargin + row * LineHeight()};
}

bool PaneWidget::IsLong(size_t line) const {
    return buffer_.LineLength(line) > kLongLine;
}

QString PaneWidget::LineText(size_t line) const {
    return ScreenText(buffer_.LineStart(line), buffer_.LineLength(line));
}

void PaneWidget::LayOut(QTextLayout &layout, size_t line, size_t from, size_t to) const {
    layout.setText(ScreenText(from, to - from));
    layout.setFont(font());
    layout.setTextOption(PaneOption());
    if (!preedit_.isEmpty() && buffer_.LineOf(caret_) == line && caret_ >= from && caret_ <= to)
        layout.setPreeditArea(static_cast<int>(caret_ - from), preedit_);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(kLayoutWidth);
        row.setPosition({0, 0});
    }
    layout.endLayout();
}

// A long line's x positions: each character's own width, tabs to their stops.
qreal PaneWidget::TableX(size_t line, size_t offset) const {
    qreal x = 0;
    const size_t start = buffer_.LineStart(line);
    const auto [first, second] = buffer_.Spans(start, offset - start);
    for (const std::string_view span : {first, second})
        for (const char c : span) {
            const auto byte = static_cast<unsigned char>(c);
            x = byte == '\t' ? (std::floor(x / kTabStop) + 1) * kTabStop : x + advance_[byte];
        }
    return x;
}

size_t PaneWidget::TableOffsetAt(size_t line, qreal x) const {
    qreal left = 0;
    const size_t start = buffer_.LineStart(line);
    const auto [first, second] = buffer_.Spans(start, buffer_.LineLength(line));
    size_t offset = start;
    for (const std::string_view span : {first, second})
        for (const char c : span) {
            const auto byte = static_cast<unsigned char>(c);
            const qreal right =
                byte == '\t' ? (std::floor(left / kTabStop) + 1) * kTabStop : left + advance_[byte];
            if (x < (left + right) / 2)
                return offset;
            left = right;
            ++offset;
        }
    return offset;
}

// The part of a long line between two x positions, and where it starts,
// found in one walk along the line.
std::tuple<size_t, size_t, qreal> PaneWidget::VisibleSpan(size_t line, qreal left,
                                                          qreal right) const {
    const size_t start = buffer_.LineStart(line);
    const auto [first, second] = buffer_.Spans(start, buffer_.LineLength(line));
    size_t offset = start;
    size_t from = start;
    qreal x = 0;
    qreal fromX = 0;
    for (const std::string_view span : {first, second})
        for (const char c : span) {
            if (x < left) {
                from = offset;
                fromX = x;
            } else if (x > right) {
                return {from, offset, fromX};
            }
            const auto byte = static_cast<unsigned char>(c);
            x = byte == '\t' ? (std::floor(x / kTabStop) + 1) * kTabStop : x + advance_[byte];
            ++offset;
        }
    return {from, offset, fromX};
}

qreal PaneWidget::XOf(size_t offset) const {
    const size_t line = buffer_.LineOf(offset);
    if (IsLong(line))
        return TableX(line, offset);
    QTextLayout layout;
    LayOut(layout, line, buffer_.LineStart(line), buffer_.LineEnd(line));
    return layout.lineAt(0).cursorToX(static_cast<int>(offset - buffer_.LineStart(line)));
}

size_t PaneWidget::OffsetInLineAt(size_t line, qreal x) const {
    if (IsLong(line))
        return TableOffsetAt(line, x);
    QTextLayout layout;
    LayOut(layout, line, buffer_.LineStart(line), buffer_.LineEnd(line));
    const int column = layout.lineAt(0).xToCursor(x);
    return buffer_.LineStart(line) +
           std::min(static_cast<size_t>(std::max(0, column)), buffer_.LineLength(line));
}

qreal PaneWidget::LineWidth(size_t line) const {
    if (IsLong(line))
        return TableX(line, buffer_.LineEnd(line));
    QTextLayout layout;
    LayOut(layout, line, buffer_.LineStart(line), buffer_.LineEnd(line));
    return layout.lineAt(0).naturalTextWidth();
}

void PaneWidget::UpdateScrollBars() {
    const int lines = static_cast<int>(std::min<size_t>(buffer_.LineCount(), INT_MAX));
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, lines - LinesInView()));
    vertical->setPageStep(LinesInView());
    // A long line is not measured whole for every key: its bytes times an
    // average width stand in, and painting and the caret widen the range
    // when its end turns out further.
    const size_t longest = buffer_.LongestLine();
    widest_ = std::max(widest_, IsLong(longest) ? static_cast<qreal>(buffer_.LineLength(longest)) *
                                                      averageAdvance_
                                                : LineWidth(longest));
    QScrollBar *horizontal = horizontalScrollBar();
    const auto content = static_cast<int>(widest_ + 2 * kMargin);
    horizontal->setRange(0, std::max(0, content - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
}

void PaneWidget::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void PaneWidget::scrollContentsBy(int, int) {
    viewport()->update();
}

void PaneWidget::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        MeasureGlyphs();
        UpdateScrollBars();
    }
    viewport()->update();
}

void PaneWidget::paintEvent(QPaintEvent *event) {
    FlushUpdate();
    QPainter painter(viewport());
    const QRect area = event->rect();
    const size_t first = FirstLineInView();
    const size_t last =
        std::min(buffer_.LineCount(), first + static_cast<size_t>(LinesInView()) + 2);
    qreal widest = widest_;
    for (size_t line = first; line < last; ++line) {
        const QPointF origin = LineOrigin(line);
        if (origin.y() > area.bottom() || origin.y() + LineHeight() < area.top())
            continue;
        PaintLine(painter, line, origin, area);
        if (!IsLong(line) && buffer_.LineLength(line) > 0)
            widest = std::max(widest, LineWidth(line));
    }
    // A line wider than the longest one in bytes widens the bar's range.
    if (widest > widest_) {
        widest_ = widest;
        ScheduleUpdate();
    }
}

void PaneWidget::PaintLine(QPainter &painter, size_t line, QPointF origin, const QRect &area) {
    size_t from = buffer_.LineStart(line);
    size_t to = buffer_.LineEnd(line);
    if (IsLong(line)) {
        const qreal left = horizontalScrollBar()->value() - kMargin;
        qreal fromX = 0;
        std::tie(from, to, fromX) = VisibleSpan(line, left - 50, left + area.right() + 50);
        origin.rx() += fromX;
    }
    QTextLayout layout;
    LayOut(layout, line, from, to);
    QList<QTextLayout::FormatRange> selections;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    if (HasSelection() && SelectionStart() <= to && SelectionEnd() > from) {
        const size_t start = std::max(SelectionStart(), from);
        const size_t end = std::min(SelectionEnd(), to);
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(start - from);
        range.length = static_cast<int>(end - start);
        range.format.setBackground(palette().brush(group, QPalette::Highlight));
        range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        selections.append(range);
        // A selected line break shows as a space's width past the line's end.
        if (SelectionEnd() > to && to == buffer_.LineEnd(line)) {
            const qreal x = origin.x() + layout.lineAt(0).naturalTextWidth();
            painter.fillRect(
                QRectF(x, origin.y(), QFontMetricsF(font()).horizontalAdvance(' '), LineHeight()),
                palette().brush(group, QPalette::Highlight));
        }
    }
    painter.setPen(palette().color(isEnabled() ? group : QPalette::Disabled, QPalette::Text));
    layout.draw(&painter, origin, selections);
    if (IsLong(line) && to == buffer_.LineEnd(line)) {
        const qreal end = origin.x() - LineOrigin(line).x() + layout.lineAt(0).naturalTextWidth();
        if (end > widest_) {
            widest_ = end;
            ScheduleUpdate();
        }
    }
    if (caretShown_ && hasFocus() && caret_ >= from && caret_ <= to &&
        buffer_.LineOf(caret_) == line) {
        const int column = static_cast<int>(caret_ - from) + static_cast<int>(preedit_.size());
        layout.drawCursor(&painter, origin, column, 1);
    }
}

QRectF PaneWidget::CaretRect() const {
    const QPointF origin = LineOrigin(buffer_.LineOf(caret_));
    return {origin.x() + XOf(caret_), origin.y(), 1, LineHeight()};
}

QRectF PaneWidget::CharacterRect(size_t offset) const {
    const size_t line = buffer_.LineOf(offset);
    const QPointF origin = LineOrigin(line);
    const qreal left = XOf(offset);
    const qreal right = offset < buffer_.LineEnd(line)
                            ? XOf(offset + 1)
                            : left + QFontMetricsF(font()).horizontalAdvance(' ');
    return {origin.x() + left, origin.y(), std::max<qreal>(1, right - left), LineHeight()};
}

size_t PaneWidget::OffsetAt(QPointF point) const {
    const qreal row = std::floor((point.y() - kMargin) / LineHeight());
    const double line = std::clamp(static_cast<double>(FirstLineInView()) + row, 0.0,
                                   static_cast<double>(buffer_.LineCount() - 1));
    const auto index = static_cast<size_t>(line);
    return OffsetInLineAt(index, point.x() - LineOrigin(index).x());
}

void PaneWidget::ShowOffset(size_t offset) {
    FlushUpdate();
    const size_t line = buffer_.LineOf(offset);
    QScrollBar *vertical = verticalScrollBar();
    const auto inView = static_cast<size_t>(LinesInView());
    if (line < FirstLineInView())
        vertical->setValue(static_cast<int>(line));
    else if (line >= FirstLineInView() + inView)
        vertical->setValue(static_cast<int>(line - inView + 1));
    QScrollBar *horizontal = horizontalScrollBar();
    const qreal x = XOf(offset);
    const qreal room = viewport()->width() - 2 * kMargin - 1;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(x));
    else if (x > horizontal->value() + room) {
        if (x > horizontal->maximum()) {
            widest_ = std::max(widest_, x);
            UpdateScrollBars();
        }
        horizontal->setValue(static_cast<int>(std::ceil(x - room)));
    }
}

// Caret and mouse

void PaneWidget::RestartBlink() {
    caretShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void PaneWidget::timerEvent(QTimerEvent *event) {
    if (event->timerId() == autoScroll_.timerId()) {
        ExtendSelectionTo(selectionPoint_);
        return;
    }
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caretShown_ = !caretShown_;
    viewport()->update(CaretRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PaneWidget::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void PaneWidget::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    caretShown_ = false;
    viewport()->update();
}

void PaneWidget::CaretMoved() {
    ShowOffset(caret_);
    RestartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_ - buffer_.LineOf(caret_)));
        QAccessible::updateAccessibility(&moved);
    }
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                           Qt::ImAnchorPosition | Qt::ImSurroundingText);
}

void PaneWidget::MoveCaret(size_t offset, bool select, bool keepColumn) {
    if (!keepColumn)
        wantedX_ = -1;
    caret_ = offset;
    if (!select)
        anchor_ = offset;
    mayJoinTyping_ = false;
    CaretMoved();
}

bool PaneWidget::IsWordByte(size_t offset) const {
    if (offset >= buffer_.Size())
        return false;
    const QChar ch(cp1250::ToUnicode(static_cast<unsigned char>(buffer_.At(offset))));
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

size_t PaneWidget::LineEndWithBreak(size_t line) const {
    return line + 1 < buffer_.LineCount() ? buffer_.LineStart(line + 1) : buffer_.Size();
}

// A triple click takes the whole line, its line break included.
void PaneWidget::SelectLineAt(size_t offset) {
    const size_t line = buffer_.LineOf(offset);
    clickedLineStart_ = buffer_.LineStart(line);
    clickedLineEnd_ = LineEndWithBreak(line);
    anchor_ = clickedLineStart_;
    MoveCaret(clickedLineEnd_, true);
    selectingLines_ = true;
}

void PaneWidget::mousePressEvent(QMouseEvent *event) {
    const size_t offset = OffsetAt(event->position());
    if (event->button() == Qt::LeftButton) {
        const bool tripleClick = doubleClickTime_ != 0 &&
                                 event->timestamp() - doubleClickTime_ <
                                     static_cast<ulong>(QApplication::doubleClickInterval()) &&
                                 (event->position() - doubleClickPoint_).manhattanLength() <
                                     QApplication::startDragDistance();
        doubleClickTime_ = 0;
        selectingWords_ = false;
        selectingLines_ = false;
        if (tripleClick) {
            SelectLineAt(offset);
        } else if (!(event->modifiers() & Qt::ShiftModifier) && HasSelection() &&
                   offset >= SelectionStart() && offset < SelectionEnd()) {
            mayDragSelection_ = true;
            pressPoint_ = event->position();
        } else {
            MoveCaret(offset, event->modifiers() & Qt::ShiftModifier);
        }
    } else if (event->button() == Qt::MiddleButton && !readOnly_ &&
               QApplication::clipboard()->supportsSelection()) {
        MoveCaret(offset, false);
        InsertPlainText(QApplication::clipboard()->text(QClipboard::Selection));
    }
}

void PaneWidget::ExtendSelectionTo(QPointF point) {
    size_t offset = OffsetAt(point);
    if (selectingLines_) {
        const size_t line = buffer_.LineOf(offset);
        if (offset >= clickedLineStart_) {
            anchor_ = clickedLineStart_;
            offset = LineEndWithBreak(line);
        } else {
            anchor_ = clickedLineEnd_;
            offset = buffer_.LineStart(line);
        }
    } else if (selectingWords_) {
        if (offset >= anchor_)
            while (IsWordByte(offset))
                ++offset;
        else
            while (offset > 0 && IsWordByte(offset - 1))
                --offset;
    }
    MoveCaret(offset, true);
}

void PaneWidget::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (mayDragSelection_) {
        if ((event->position() - pressPoint_).manhattanLength() >=
            QApplication::startDragDistance()) {
            mayDragSelection_ = false;
            DragSelection();
        }
        return;
    }
    selectionPoint_ = event->position();
    if (viewport()->rect().contains(selectionPoint_.toPoint()))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(50, this);
    ExtendSelectionTo(selectionPoint_);
}

void PaneWidget::mouseReleaseEvent(QMouseEvent *event) {
    autoScroll_.stop();
    if (mayDragSelection_) {
        // A click on the selection that never became a drag.
        mayDragSelection_ = false;
        MoveCaret(OffsetAt(event->position()), false);
    }
    QClipboard *clipboard = QApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void PaneWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    mayDragSelection_ = false;
    const size_t offset = OffsetAt(event->position());
    size_t start = offset;
    size_t end = offset;
    while (start > 0 && IsWordByte(start - 1))
        --start;
    while (IsWordByte(end))
        ++end;
    if (start == end && end < buffer_.LineEnd(buffer_.LineOf(end)))
        ++end;
    anchor_ = start;
    MoveCaret(end, true);
    selectingWords_ = true;
    doubleClickTime_ = event->timestamp();
    doubleClickPoint_ = event->position();
}

// The selection carried away: moved, or copied with the key the desktop
// uses for that. Moved elsewhere, it leaves this pane.
void PaneWidget::DragSelection() {
    const size_t from = SelectionStart();
    const size_t to = SelectionEnd();
    auto *carried = new QMimeData;
    carried->setText(SelectedText());
    auto *drag = new QDrag(this);
    drag->setMimeData(carried);
    movedHere_ = false;
    const Qt::DropActions allowed =
        readOnly_ ? Qt::DropActions(Qt::CopyAction) : Qt::CopyAction | Qt::MoveAction;
    const Qt::DropAction done = drag->exec(allowed, readOnly_ ? Qt::CopyAction : Qt::MoveAction);
    if (done == Qt::MoveAction && !movedHere_)
        Replace(from, to, {}, false);
}

void PaneWidget::MoveSelectionTo(size_t offset) {
    const size_t from = SelectionStart();
    const size_t to = SelectionEnd();
    if (readOnly_ || from == to || (offset >= from && offset <= to))
        return;
    const std::string moved = buffer_.Slice(from, to - from);
    if (offset > to) {
        Replace(from, offset, buffer_.Slice(to, offset - to) + moved, false);
        SetSelection(offset - moved.size(), offset);
    } else {
        Replace(offset, to, moved + buffer_.Slice(offset, from - offset), false);
        SetSelection(offset, offset + moved.size());
    }
}

// Text dropped on the pane goes in where it is dropped.
void PaneWidget::dragEnterEvent(QDragEnterEvent *event) {
    if (!readOnly_ && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaneWidget::dragMoveEvent(QDragMoveEvent *event) {
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    ShowOffset(OffsetAt(event->position()));
    event->acceptProposedAction();
}

void PaneWidget::dropEvent(QDropEvent *event) {
    if (readOnly_ || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const size_t offset = OffsetAt(event->position());
    if (event->source() == this && event->proposedAction() == Qt::MoveAction) {
        MoveSelectionTo(offset);
        movedHere_ = true;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    SetSelection(offset, offset);
    InsertPlainText(event->mimeData()->text());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Input methods

void PaneWidget::inputMethodEvent(QInputMethodEvent *event) {
    if (readOnly_) {
        event->ignore();
        return;
    }
    if (event->replacementLength() > 0 && !HasSelection()) {
        const long start = static_cast<long>(caret_) + event->replacementStart();
        const size_t lineStart = buffer_.LineStart(buffer_.LineOf(caret_));
        const auto from = static_cast<size_t>(std::max(static_cast<long>(lineStart), start));
        const size_t to = std::min(buffer_.LineEnd(buffer_.LineOf(caret_)),
                                   from + static_cast<size_t>(event->replacementLength()));
        anchor_ = from;
        caret_ = to;
    }
    if (!event->commitString().isEmpty() || HasSelection())
        InsertPlainText(event->commitString());
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant PaneWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The caret's line, or as much of it around the caret as an input
    // method can use: a line may be a megabyte long.
    const size_t line = buffer_.LineOf(caret_);
    const size_t around = std::max(buffer_.LineStart(line), caret_ - std::min(caret_, kImReach));
    const size_t aroundEnd = std::min(buffer_.LineEnd(line), caret_ + kImReach);
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_ && isEnabled();
    case Qt::ImCursorRectangle:
        return CaretRect().translated(viewport()->pos()).toRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(caret_ - around);
    case Qt::ImAnchorPosition:
        return static_cast<int>(std::clamp(anchor_, around, aroundEnd) - around);
    case Qt::ImSurroundingText:
        return ScreenText(around, aroundEnd - around);
    case Qt::ImCurrentSelection: {
        const size_t from = std::clamp(SelectionStart(), around, aroundEnd);
        return ScreenText(from, std::clamp(SelectionEnd(), around, aroundEnd) - from);
    }
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImReadOnly:
        return readOnly_;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
