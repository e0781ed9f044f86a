// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/pane/PaneSnapshot.h"

#include <QMimeData>
#include <QPointer>

class PaneWidget;

// What a pane's copy, cut, selection or drag hands the clipboard: the text
// as it was at that moment (a snapshot), made into the form asked for only
// when another program or a pane asks for it, so that a copy of any size
// costs no copy of the text. Its one kind of data is plain text, UTF-8 as
// bytes ("text/plain;charset=utf-8", and "text/plain", which Qt and X11
// take as UTF-8 too), or UTF-16 where a string is asked for; each line
// break is one LF. A pane pasting it takes the bytes as they are.
class PaneMimeData : public QMimeData {
  public:
    // What the pane's work fails with while the data is made goes to its
    // report, as long as the pane is there.
    PaneMimeData(PaneSnapshot text, const PaneWidget *pane);

    const PaneSnapshot &Text() const { return text_; }

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

  protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

  private:
    QVariant Made(const QString &mimeType, QMetaType type) const;
    QByteArray Utf8() const;
    QString Utf16() const;

    PaneSnapshot text_;
    QPointer<const PaneWidget> pane_;
};
