// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PlaylistScan.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCSpinEdit.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TRadioButton.h"

// The conversion options window. Its OK runs the playlist scan, which turns
// the loaded playlist into numbered lines in the main window's list pane.
class TForm3 : public TForm {
  public: // published: filled in and bound by the stored layout TFORM3
    TLabel *Label1 = nullptr;
    TCSpinEdit *CSpinEdit1 = nullptr;
    TButton *Button1 = nullptr;
    TRadioButton *RadioButton1 = nullptr;
    TRadioButton *RadioButton2 = nullptr;
    TButton *Button2 = nullptr;
    TLabel *Label2 = nullptr;
    void Button1Click(TObject *Sender);
    void RadioButton2Click(TObject *Sender);
    void RadioButton1Click(TObject *Sender);
    void FormActivate(TObject *Sender);
    void Button2Click(TObject *Sender);

  public:
    explicit TForm3(TComponent *Owner);
    static const PublishedClass &Published();

  private:
    ScanValues Scanning;
};

extern TForm3 *Form3;
