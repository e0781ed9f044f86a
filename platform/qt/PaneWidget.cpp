// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneWidget.h"

#include "platform/qt/PaneClipboard.h"
#include "platform/qt/PaneSpan.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/TextRoom.h"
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
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The text keeps this far from the pane's edges, as a text document does.
constexpr qreal kMargin = 4;
// Where tabs stop, in pixels, as in a text document.
constexpr qreal kTabStop = 80;
// Longer lines are measured with each character's own width instead of
// being laid out, so that a line of a megabyte costs what its visible part
// costs; shaping such a line would take seconds for every key.
constexpr size_t kLongLine = 2048;
// No part of a long line drawn holds more characters than this, however
// narrow they are.
constexpr size_t kMostDrawn = 4 * kLongLine;
// How far around the caret input methods see its line.
constexpr size_t kImReach = 1000;
// No line is laid out wider than this.
constexpr qreal kLayoutWidth = 1e6;
// How far the horizontal bar's arrows scroll, in pixels.
constexpr int kStepAcross = 20;

// NoWrap makes a document line come out as a single layout row, so the code below can read a
// line's width and cursor positions from lineAt(0) alone.
QTextOption PaneOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    return option;
}

// A scroll bar counts in an int. Across a line wider than an int counts
// pixels, a unit of the bar is the fewest pixels, a power of two, that
// fits it in, so that units and pixels convert exactly.
qreal BarUnit(qreal pixels) {
    qreal unit = 1;
    while (std::ceil(pixels / unit) > INT_MAX)
        unit *= 2;
    return unit;
}

// Text as screen readers see it, a line break as one character: `visit`
// hands over the bytes a run at a time.
template <class Visit> QString Shown(Visit visit, size_t length) {
    if (length >= kRoomCheckedFrom)
        CheckRoomFor(length * sizeof(QChar));
    QString text;
    text.reserve(static_cast<qsizetype>(length));
    visit([&text](std::string_view run) { AppendToScreen(text, run); });
    return text.remove(QLatin1Char('\r'));
}

} // namespace

PaneWidget::PaneWidget()
    : widths_(
          document_,
          [this](unsigned char byte) {
              Measure();
              return LongLineAdvance(LongLineFont(font()), byte);
          },
          static_cast<PaneLineWidths::Width>(kTabStop) * PaneLineWidths::kUnit) {
    document_.SetView(this);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

PaneWidget::~PaneWidget() {
    // Members are destroyed only after this body has run, so the view is taken away first and the
    // document can't call into a half-destroyed pane.
    document_.SetView(nullptr);
}

void PaneWidget::Measure() const {
    if (measured_)
        return;
    averageAdvance_ = QFontMetricsF(font()).averageCharWidth();
    // Lines are as high as a laid-out line with its leading, as in a text
    // document, whose metrics are rounded to whole pixels.
    QTextLayout sample(QStringLiteral("X"), font());
    sample.beginLayout();
    QTextLine row = sample.createLine();
    row.setLeadingIncluded(true);
    sample.endLayout();
    lineHeight_ = std::max<qreal>(1, row.height());
    measured_ = true;
}

qreal PaneWidget::AverageAdvance() const {
    Measure();
    return averageAdvance_;
}

// Every change of the text comes here: the user's edits are shown and
// told at once, the program's appends once the program lets the loop run,
// so a list of a million lines is laid out once, not a million times.
void PaneWidget::TextChanged(const PaneChange &change) {
    Guarded([&] { ShowChange(change); });
    Guarded([&] { SumAhead(change); });
}

// A long line's widths are summed as the change that brought it comes: a
// load, a paste or an append of its bytes costs several times what summing
// them does, where the first key on a line of a hundred million characters
// would otherwise take more than a frame for it, and a key on a line of any
// length finds the sums made. A change within lines sums nothing but the
// blocks it completed.
void PaneWidget::SumAhead(const PaneChange &change) {
    if (change.kind == PaneChangeKind::Replaced)
        widths_.Prepare(0, document_.Size());
    else
        widths_.Prepare(change.at, change.inserted);
}

void PaneWidget::ShowChange(const PaneChange &change) {
    const bool told =
        QAccessible::isActive() && change.removed <= kToldAtMost && change.inserted <= kToldAtMost;
    switch (change.kind) {
    case PaneChangeKind::Appended:
        if (QAccessible::isActive())
            notifyFrom_ = std::min(notifyFrom_, change.at);
        ScheduleUpdate();
        return;
    case PaneChangeKind::Replaced:
        notifyFrom_ = SIZE_MAX;
        wantedX_ = -1;
        widest_ = 0;
        break;
    case PaneChangeKind::Edited:
        TellAppended();
        break;
    }
    if (told) {
        const QString removed =
            Shown([&change](auto put) { change.removedText.Visit(put); }, change.removed);
        TellScreenReaders(change.at, removed, ShownText(change.at, change.inserted));
    }
    updatePending_ = true;
    FlushUpdate();
    if (change.kind == PaneChangeKind::Replaced) {
        verticalScrollBar()->setValue(0);
        ScrollAcrossTo(0);
    }
}

void PaneWidget::ScheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { FlushUpdate(); }); }, Qt::QueuedConnection);
}

void PaneWidget::FlushUpdate() {
    if (!updatePending_)
        return;
    // Cleared before the work, so a nested call returns at once and a change that comes in
    // meanwhile can queue the next flush.
    updatePending_ = false;
    UpdateScrollBars();
    viewport()->update();
    TellAppended();
}

void PaneWidget::TellAppended() {
    if (notifyFrom_ == SIZE_MAX)
        return;
    // Tells everything from the first untold offset to the end as one insertion. Appends of 20
    // bytes at 100 and 30 at 120 leave `notifyFrom_` at 100 and a size of 150, so 50 bytes are
    // told together. SIZE_MAX stands for nothing waiting.
    const size_t from = std::exchange(notifyFrom_, SIZE_MAX);
    const size_t length = document_.Size() - from;
    if (QAccessible::isActive() && length <= kToldAtMost)
        TellScreenReaders(from, {}, ShownText(from, length));
}

// A line break shows as one character, as screen readers and the
// clipboard count it.
QString PaneWidget::ShownText(size_t from, size_t length) const {
    return Shown([this, from, length](auto put) { document_.Visit(from, length, put); }, length);
}

QString PaneWidget::SelectedText() const {
    return ShownText(document_.SelectionStart(),
                     document_.SelectionEnd() - document_.SelectionStart());
}

void PaneWidget::SetReadOnly(bool value) {
    readOnly_ = value;
    setAttribute(Qt::WA_InputMethodEnabled, !value);
    viewport()->update();
}

// Layout

qreal PaneWidget::LineHeight() const {
    Measure();
    return lineHeight_;
}

// Counts only rows that fit whole, and at least one, so that a tiny pane can still scroll. With a
// height of 105 and rows of 20 it is (105 - 4 - 1) / 20 = 5.
int PaneWidget::LinesInView() const {
    return std::max(1, static_cast<int>((viewport()->height() - kMargin - 1) / LineHeight()));
}

// The vertical bar's value is itself a line number, not a pixel position.
size_t PaneWidget::FirstLineInView() const {
    return static_cast<size_t>(std::max(0, verticalScrollBar()->value()));
}

QPointF PaneWidget::LineOrigin(size_t line) const {
    const qreal row = static_cast<qreal>(line) - static_cast<qreal>(FirstLineInView());
    return {kMargin - left_, kMargin + row * LineHeight()};
}

bool PaneWidget::IsLong(size_t line) const {
    return document_.LineLength(line) > kLongLine;
}

void PaneWidget::LayOut(QTextLayout &layout, size_t line, size_t from, size_t to) const {
    LayOutWith(layout, line, from, to, font(), PaneOption());
}

void PaneWidget::LayOutSpan(QTextLayout &layout, size_t line, const Span &span) const {
    LayOutWith(layout, line, span.from, span.to, LongLineFont(font()),
               LongLineSpanOption(PaneOption(), span.fromX, span.right, kTabStop));
}

void PaneWidget::LayOutWith(QTextLayout &layout, size_t line, size_t from, size_t to,
                            const QFont &font, const QTextOption &option) const {
    layout.setText(ShownText(from, to - from));
    layout.setFont(font);
    layout.setTextOption(option);
    const size_t caret = document_.Caret();
    if (!preedit_.isEmpty() && document_.LineOf(caret) == line && caret >= from && caret <= to)
        layout.setPreeditArea(static_cast<int>(caret - from), preedit_);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(kLayoutWidth);
        row.setPosition({0, 0});
    }
    layout.endLayout();
}

// A long line's x positions: each character's own width, tabs to their
// stops, found without walking the line (PaneLineWidths).
qreal PaneWidget::TableX(size_t line, size_t offset) const {
    return static_cast<qreal>(widths_.XOf(line, offset)) / PaneLineWidths::kUnit;
}

size_t PaneWidget::TableOffsetAt(size_t line, qreal x) const {
    return widths_.OffsetAt(line, x * PaneLineWidths::kUnit);
}

// The part of a long line between two x positions, and where it starts.
PaneWidget::Span PaneWidget::VisibleSpan(size_t line, qreal left, qreal right) const {
    const PaneLineWidths::Span span = widths_.Visible(line, left * PaneLineWidths::kUnit,
                                                      right * PaneLineWidths::kUnit, kMostDrawn);
    return {span.from, span.to, static_cast<qreal>(span.fromX) / PaneLineWidths::kUnit, right};
}

// The result is measured from the line's start, without margin or scrolling; LineOrigin adds
// those. XOf and OffsetInLineAt must choose between table and layout by the same test, so that a
// click and the caret it sets agree.
qreal PaneWidget::XOf(size_t offset) const {
    const size_t line = document_.LineOf(offset);
    if (IsLong(line))
        return TableX(line, offset);
    QTextLayout layout;
    LayOut(layout, line, document_.LineStart(line), document_.LineEnd(line));
    return layout.lineAt(0).cursorToX(static_cast<int>(offset - document_.LineStart(line)));
}

size_t PaneWidget::OffsetInLineAt(size_t line, qreal x) const {
    if (IsLong(line))
        return TableOffsetAt(line, x);
    QTextLayout layout;
    LayOut(layout, line, document_.LineStart(line), document_.LineEnd(line));
    const int column = layout.lineAt(0).xToCursor(x);
    // Held between 0 and the line's length, so the offset can't run into the line break whatever
    // column the layout answers.
    return document_.LineStart(line) +
           std::min(static_cast<size_t>(std::max(0, column)), document_.LineLength(line));
}

qreal PaneWidget::LineWidth(size_t line) const {
    if (IsLong(line))
        return TableX(line, document_.LineEnd(line));
    QTextLayout layout;
    LayOut(layout, line, document_.LineStart(line), document_.LineEnd(line));
    return layout.lineAt(0).naturalTextWidth();
}

void PaneWidget::UpdateScrollBars() {
    QScrollBar *vertical = verticalScrollBar();
    // An empty pane scrolls nowhere, whatever its font measures: it does
    // not load the font to find that out.
    if (document_.Empty()) {
        vertical->setRange(0, 0);
    } else {
        const int lines = static_cast<int>(std::min<size_t>(document_.LineCount(), INT_MAX));
        vertical->setRange(0, std::max(0, lines - LinesInView()));
        vertical->setPageStep(LinesInView());
        // A long line is not measured whole for every key: its bytes times
        // an average width stand in, and painting and the caret widen the
        // range when its end turns out further.
        const size_t longest = document_.LongestLine();
        widest_ =
            std::max(widest_, IsLong(longest) ? static_cast<qreal>(document_.LineLength(longest)) *
                                                    AverageAdvance()
                                              : LineWidth(longest));
    }
    UpdateHorizontalBar();
}

void PaneWidget::UpdateHorizontalBar() {
    const int width = viewport()->width();
    mostLeft_ = std::max<qreal>(0, std::floor(widest_ + 2 * kMargin) - width);
    barUnit_ = BarUnit(mostLeft_);
    left_ = std::min(left_, mostLeft_);
    const QScopedValueRollback setting(settingBar_, true);
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, BarValue(mostLeft_));
    horizontal->setPageStep(std::max(1, static_cast<int>(width / barUnit_)));
    horizontal->setSingleStep(std::max(1, static_cast<int>(kStepAcross / barUnit_)));
    horizontal->setValue(BarValue(left_));
}

int PaneWidget::BarValue(qreal pixels) const {
    return static_cast<int>(std::ceil(pixels / barUnit_));
}

void PaneWidget::ScrollAcrossTo(qreal left) {
    left = std::clamp<qreal>(left, 0, mostLeft_);
    if (left == left_)
        return;
    left_ = left;
    {
        const QScopedValueRollback setting(settingBar_, true);
        horizontalScrollBar()->setValue(BarValue(left_));
    }
    viewport()->update();
}

void PaneWidget::resizeEvent(QResizeEvent *event) {
    Guarded([&] {
        QAbstractScrollArea::resizeEvent(event);
        UpdateScrollBars();
    });
}

// The bar moved by the user stands for its units' pixels; moved by the pane
// itself, it follows a position that may lie between two of its units.
void PaneWidget::scrollContentsBy(int, int) {
    Guarded([this] {
        const int value = horizontalScrollBar()->value();
        if (!settingBar_ && value != BarValue(left_))
            left_ = std::min(value * barUnit_, mostLeft_);
        viewport()->update();
    });
}

void PaneWidget::changeEvent(QEvent *event) {
    Guarded([&] {
        QAbstractScrollArea::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            measured_ = false;
            widths_.Forget();
            widths_.Prepare(0, document_.Size());
            widest_ = 0;
            UpdateScrollBars();
        }
        viewport()->update();
    });
}

void PaneWidget::paintEvent(QPaintEvent *event) {
    Guarded([&] { Paint(event->rect()); });
}

void PaneWidget::Paint(const QRect &area) {
    FlushUpdate();
    QPainter painter(viewport());
    const size_t first = FirstLineInView();
    const size_t last =
        std::min(document_.LineCount(), first + static_cast<size_t>(LinesInView()) + 2);
    qreal widest = widest_;
    for (size_t line = first; line < last; ++line) {
        const QPointF origin = LineOrigin(line);
        if (origin.y() > area.bottom() || origin.y() + LineHeight() < area.top())
            continue;
        widest = std::max(widest, PaintLine(painter, line, origin, area));
    }
    // A line wider than the longest one in bytes widens the bar's range.
    if (widest > widest_) {
        widest_ = widest;
        ScheduleUpdate();
    }
}

// Gives back the line's width when it was laid out whole, as it is unless
// it is long.
qreal PaneWidget::PaintLine(QPainter &painter, size_t line, QPointF origin, const QRect &area) {
    size_t from = document_.LineStart(line);
    size_t to = document_.LineEnd(line);
    QTextLayout layout;
    if (IsLong(line)) {
        const qreal left = left_ - kMargin;
        const Span span = VisibleSpan(line, left - 50, left + area.right() + 50);
        from = span.from;
        to = span.to;
        origin.rx() += span.fromX;
        LayOutSpan(layout, line, span);
    } else {
        LayOut(layout, line, from, to);
    }
    QList<QTextLayout::FormatRange> selections;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const size_t selectionStart = document_.SelectionStart();
    const size_t selectionEnd = document_.SelectionEnd();
    if (HasSelection() && selectionStart <= to && selectionEnd > from) {
        const size_t start = std::max(selectionStart, from);
        const size_t end = std::min(selectionEnd, to);
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(start - from);
        range.length = static_cast<int>(end - start);
        range.format.setBackground(palette().brush(group, QPalette::Highlight));
        range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        selections.append(range);
        // A selected line break shows as a space's width past the line's end.
        if (selectionEnd > to && to == document_.LineEnd(line)) {
            const qreal x = origin.x() + layout.lineAt(0).naturalTextWidth();
            painter.fillRect(
                QRectF(x, origin.y(), QFontMetricsF(font()).horizontalAdvance(' '), LineHeight()),
                palette().brush(group, QPalette::Highlight));
        }
    }
    painter.setPen(palette().color(isEnabled() ? group : QPalette::Disabled, QPalette::Text));
    layout.draw(&painter, origin, selections);
    if (IsLong(line) && to == document_.LineEnd(line)) {
        const qreal end = origin.x() - LineOrigin(line).x() + layout.lineAt(0).naturalTextWidth();
        if (end > widest_) {
            widest_ = end;
            ScheduleUpdate();
        }
    }
    const size_t caret = document_.Caret();
    if (caretShown_ && hasFocus() && caret >= from && caret <= to &&
        document_.LineOf(caret) == line) {
        const int column = static_cast<int>(caret - from) + static_cast<int>(preedit_.size());
        layout.drawCursor(&painter, origin, column, 1);
    }
    return IsLong(line) || from == to ? 0 : layout.lineAt(0).naturalTextWidth();
}

QRectF PaneWidget::CaretRect() const {
    const size_t caret = document_.Caret();
    const QPointF origin = LineOrigin(document_.LineOf(caret));
    return {origin.x() + XOf(caret), origin.y(), 1, LineHeight()};
}

QRectF PaneWidget::CharacterRect(size_t offset) const {
    const size_t line = document_.LineOf(offset);
    const QPointF origin = LineOrigin(line);
    const qreal left = XOf(offset);
    // The line's end has no character to measure, so a space's width stands for the break, as it
    // does when a selected break is painted.
    const qreal right = offset < document_.LineEnd(line)
                            ? XOf(offset + 1)
                            : left + QFontMetricsF(font()).horizontalAdvance(' ');
    return {origin.x() + left, origin.y(), std::max<qreal>(1, right - left), LineHeight()};
}

size_t PaneWidget::OffsetAt(QPointF point) const {
    // floor, not a cast, keeps points above the text apart from the first row: y of -10 with rows
    // of 20 gives -1, the line above the view. Showing that line is what scrolls the pane when a
    // selection is dragged past its edge.
    const qreal row = std::floor((point.y() - kMargin) / LineHeight());
    // Points beyond either end of the text go to the first or last line. This needs a LineCount()
    // of at least 1, or the subtraction wraps.
    const double line = std::clamp(static_cast<double>(FirstLineInView()) + row, 0.0,
                                   static_cast<double>(document_.LineCount() - 1));
    const auto index = static_cast<size_t>(line);
    return OffsetInLineAt(index, point.x() - LineOrigin(index).x());
}

void PaneWidget::ShowOffset(size_t offset) {
    FlushUpdate();
    const size_t line = document_.LineOf(offset);
    QScrollBar *vertical = verticalScrollBar();
    const auto inView = static_cast<size_t>(LinesInView());
    if (line < FirstLineInView())
        vertical->setValue(static_cast<int>(line));
    else if (line >= FirstLineInView() + inView)
        vertical->setValue(static_cast<int>(line - inView + 1));
    const qreal x = XOf(offset);
    const qreal room = viewport()->width() - 2 * kMargin - 1;
    if (x < left_)
        ScrollAcrossTo(std::floor(x));
    else if (x > left_ + room) {
        if (x > mostLeft_) {
            widest_ = std::max(widest_, x);
            UpdateScrollBars();
        }
        ScrollAcrossTo(std::ceil(x - room));
    }
}

// Caret and mouse

void PaneWidget::RestartBlink() {
    caretShown_ = true;
    // The flash time covers on and off together, so the timer runs at half of it: 1000 gives a
    // switch every 500 ms. At zero or less the caret stays lit.
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void PaneWidget::timerEvent(QTimerEvent *event) {
    Guarded([&] {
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
    });
}

// Qt gives the keyboard back from a closed menu without telling screen
// readers, which then stay on the menu's item: the pane says it has it.
void PaneWidget::focusInEvent(QFocusEvent *event) {
    Guarded([&] {
        QAbstractScrollArea::focusInEvent(event);
        RestartBlink();
        viewport()->update();
        if (event->reason() == Qt::PopupFocusReason && !QApplication::activePopupWidget()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    });
}

void PaneWidget::focusOutEvent(QFocusEvent *event) {
    Guarded([&] {
        QAbstractScrollArea::focusOutEvent(event);
        blink_.stop();
        caretShown_ = false;
        viewport()->update();
    });
}

void PaneWidget::SelectionChanged() {
    Guarded([this] {
        if (!keepingColumn_)
            wantedX_ = -1;
        CaretMoved();
    });
}

void PaneWidget::CaretMoved() {
    ShowOffset(document_.Caret());
    RestartBlink();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent moved(
            this, static_cast<int>(document_.CharacterAt(document_.Caret())));
        QAccessible::updateAccessibility(&moved);
    }
    // Told after ShowOffset, so an input method that asks for the caret's rectangle gets its place
    // after scrolling.
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                           Qt::ImAnchorPosition | Qt::ImSurroundingText);
}

void PaneWidget::MoveCaret(size_t offset, bool select, bool keepColumn) {
    // The flag holds only during SetSelection, which is when the document calls SelectionChanged;
    // left set, it would make later moves keep a stale column.
    keepingColumn_ = keepColumn;
    document_.SetSelection(select ? document_.Anchor() : offset, offset);
    keepingColumn_ = false;
}

// A triple click takes the whole line, its line break included.
void PaneWidget::SelectLineAt(size_t offset) {
    const size_t line = document_.LineOf(offset);
    // Both ends are remembered because ExtendSelectionTo anchors at one or the other, depending on
    // which way the mouse goes.
    clickedLineStart_ = document_.LineStart(line);
    clickedLineEnd_ = document_.LineEndWithBreak(line);
    document_.SetSelection(clickedLineStart_, clickedLineEnd_);
    selectingLines_ = true;
}

void PaneWidget::mousePressEvent(QMouseEvent *event) {
    Guarded([&] {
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
                       offset >= document_.SelectionStart() && offset < document_.SelectionEnd()) {
                mayDragSelection_ = true;
                pressPoint_ = event->position();
            } else {
                MoveCaret(offset, event->modifiers() & Qt::ShiftModifier);
            }
        } else if (event->button() == Qt::MiddleButton && !readOnly_ &&
                   QApplication::clipboard()->supportsSelection()) {
            MoveCaret(offset, false);
            InsertCarried(QApplication::clipboard()->mimeData(QClipboard::Selection));
        }
    });
}

void PaneWidget::ExtendSelectionTo(QPointF point) {
    size_t offset = OffsetAt(point);
    size_t anchor = document_.Anchor();
    if (selectingLines_) {
        const size_t line = document_.LineOf(offset);
        // The clicked line stays selected in both directions. With that line at 10 to 20, dragging
        // down to a line that ends at 35 selects 10 to 35, and dragging up to one that starts at 4
        // anchors at 20 and selects 4 to 20.
        if (offset >= clickedLineStart_) {
            anchor = clickedLineStart_;
            offset = document_.LineEndWithBreak(line);
        } else {
            anchor = clickedLineEnd_;
            offset = document_.LineStart(line);
        }
    } else if (selectingWords_) {
        offset = offset >= anchor ? document_.WordEnd(offset) : document_.WordStart(offset);
    }
    document_.SetSelection(anchor, offset);
}

void PaneWidget::mouseMoveEvent(QMouseEvent *event) {
    Guarded([&] {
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
    });
}

void PaneWidget::mouseReleaseEvent(QMouseEvent *event) {
    Guarded([&] {
        autoScroll_.stop();
        if (mayDragSelection_) {
            // A click on the selection that never became a drag.
            mayDragSelection_ = false;
            MoveCaret(OffsetAt(event->position()), false);
        }
        QClipboard *clipboard = QApplication::clipboard();
        if (HasSelection() && clipboard->supportsSelection())
            clipboard->setMimeData(CarriedSelection(), QClipboard::Selection);
    });
}

void PaneWidget::mouseDoubleClickEvent(QMouseEvent *event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton)
            return;
        mayDragSelection_ = false;
        const auto [start, end] = document_.WordAround(OffsetAt(event->position()));
        document_.SetSelection(start, end);
        selectingWords_ = true;
        doubleClickTime_ = event->timestamp();
        doubleClickPoint_ = event->position();
    });
}

// The selection carried away: moved, or copied with the key the desktop
// uses for that. Moved elsewhere, it leaves this pane.
void PaneWidget::DragSelection() {
    const size_t from = document_.SelectionStart();
    const size_t to = document_.SelectionEnd();
    auto *drag = new QDrag(this);
    drag->setMimeData(CarriedSelection());
    movedHere_ = false;
    const Qt::DropActions allowed =
        readOnly_ ? Qt::DropActions(Qt::CopyAction) : Qt::CopyAction | Qt::MoveAction;
    const Qt::DropAction done = drag->exec(allowed, readOnly_ ? Qt::CopyAction : Qt::MoveAction);
    if (done == Qt::MoveAction && !movedHere_)
        document_.Replace(from, to, {});
}

void PaneWidget::MoveSelectionTo(size_t offset) {
    if (!readOnly_)
        document_.MoveSelectionTo(offset);
}

// Text dropped on the pane goes in where it is dropped.
void PaneWidget::dragEnterEvent(QDragEnterEvent *event) {
    Guarded([&] {
        if (!readOnly_ && event->mimeData()->hasText())
            event->acceptProposedAction();
        else
            event->ignore();
    });
}

void PaneWidget::dragMoveEvent(QDragMoveEvent *event) {
    Guarded([&] {
        if (readOnly_ || !event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        ShowOffset(OffsetAt(event->position()));
        event->acceptProposedAction();
    });
}

void PaneWidget::dropEvent(QDropEvent *event) {
    Guarded([&] {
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
        document_.SetSelection(offset, offset);
        InsertCarried(event->mimeData());
        event->setDropAction(Qt::CopyAction);
        event->accept();
    });
}

// Input methods

void PaneWidget::inputMethodEvent(QInputMethodEvent *event) {
    Guarded([&] {
        if (readOnly_) {
            event->ignore();
            return;
        }
        const size_t caret = document_.Caret();
        const size_t line = document_.LineOf(caret);
        if (event->replacementLength() > 0 && !HasSelection()) {
            // Within the caret's line, as the input method sees it.
            const long start = static_cast<long>(caret) + event->replacementStart();
            const auto from =
                static_cast<size_t>(std::max(static_cast<long>(document_.LineStart(line)), start));
            const size_t to = std::min(document_.LineEnd(line),
                                       from + static_cast<size_t>(event->replacementLength()));
            if (document_.Replace(from, to, TypedBytes(event->commitString())) !=
                PaneDocument::Fit::Whole)
                QApplication::beep();
        } else if (!event->commitString().isEmpty() || HasSelection()) {
            InsertPlainText(event->commitString());
        }
        preedit_ = event->preeditString();
        viewport()->update();
        event->accept();
    });
}

QVariant PaneWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    QVariant answer;
    Guarded([&] { answer = InputMethodAnswer(query); });
    return answer;
}

QVariant PaneWidget::InputMethodAnswer(Qt::InputMethodQuery query) const {
    // The caret's line, or as much of it around the caret as an input
    // method can use: a line may be a megabyte long.
    const size_t caret = document_.Caret();
    const size_t line = document_.LineOf(caret);
    const size_t around = std::max(document_.LineStart(line), caret - std::min(caret, kImReach));
    const size_t aroundEnd = std::min(document_.LineEnd(line), caret + kImReach);
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_ && isEnabled();
    case Qt::ImCursorRectangle:
        return CaretRect().translated(viewport()->pos()).toRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(caret - around);
    case Qt::ImAnchorPosition:
        return static_cast<int>(std::clamp(document_.Anchor(), around, aroundEnd) - around);
    case Qt::ImSurroundingText:
        return ShownText(around, aroundEnd - around);
    case Qt::ImCurrentSelection: {
        const size_t from = std::clamp(document_.SelectionStart(), around, aroundEnd);
        return ShownText(from, std::clamp(document_.SelectionEnd(), around, aroundEnd) - from);
    }
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImReadOnly:
        return readOnly_;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
