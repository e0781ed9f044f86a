// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/PaneClipboard.h"

#include "platform/qt/PaneWidget.h"
#include "platform/qt/ScreenText.h"
#include "platform/qt/TextRoom.h"

namespace {

const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kText = QStringLiteral("text/plain");

} // namespace

PaneMimeData::PaneMimeData(PaneSnapshot text, const PaneWidget *pane)
    : text_(std::move(text)), pane_(pane) {}

QStringList PaneMimeData::formats() const {
    return {kUtf8Text, kText};
}

bool PaneMimeData::hasFormat(const QString &mimeType) const {
    return mimeType == kUtf8Text || mimeType == kText;
}

// Qt asks from its event loop: nothing may be thrown back to it. Where the
// data cannot be made, the one who asked gets none.
QVariant PaneMimeData::retrieveData(const QString &mimeType, QMetaType type) const {
    QVariant made;
    const auto make = [&] { made = Made(mimeType, type); };
    if (pane_) {
        pane_->Guarded(make);
    } else {
        try {
            make();
        } catch (...) {
            // No pane to report to any more.
        }
    }
    return made;
}

QVariant PaneMimeData::Made(const QString &mimeType, QMetaType type) const {
    if (!hasFormat(mimeType))
        return {};
    if (type.id() == QMetaType::QString)
        return Utf16();
    return Utf8();
}

// Written once, into room for the most the bytes can make (three bytes a
// byte, of which pages never written cost no memory), then trimmed to what
// they made.
QByteArray PaneMimeData::Utf8() const {
    const size_t most = 3 * (text_.Size() - text_.LineBreaks());
    if (most >= kRoomCheckedFrom)
        CheckRoomFor(most);
    QByteArray bytes(static_cast<qsizetype>(most), Qt::Uninitialized);
    char *out = bytes.data();
    const char *end = out + most;
    text_.Visit([&](std::string_view run) { out = WriteShownUtf8(run, out, end); });
    bytes.resize(out - bytes.data());
    bytes.squeeze();
    return bytes;
}

// A byte is one unit, a line break's CR is left out.
QString PaneMimeData::Utf16() const {
    const size_t size = text_.Size() - text_.LineBreaks();
    if (size >= kRoomCheckedFrom)
        CheckRoomFor(size * sizeof(QChar));
    QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const char16_t *end = out + size;
    text_.Visit([&](std::string_view run) { out = WriteShown(run, out, end); });
    return text;
}
