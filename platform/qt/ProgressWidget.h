// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProgressBar>

// A progress bar drawn the classic way: a sunken well that fills with
// separate blocks rather than one smooth band.
class ProgressWidget : public QProgressBar {
  public:
    using QProgressBar::QProgressBar;

  protected:
    void paintEvent(QPaintEvent *event) override;
};
