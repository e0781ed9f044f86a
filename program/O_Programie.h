// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"

// The about window: the program's and the maker's logos, the program's
// name, version and author.
class TForm2 : public TForm {
  public: // published: filled in and bound by the stored layout TFORM2
    TLabel *Label3 = nullptr;
    TButton *Button1 = nullptr;
    TGroupBox *GroupBox1 = nullptr;
    TImage *Image3 = nullptr;
    TGroupBox *GroupBox2 = nullptr;
    TImage *Image2 = nullptr;
    TImage *Image1 = nullptr;
    TImage *Image4 = nullptr;
    TImage *Image5 = nullptr;
    void Button1Click(TObject *Sender);

  public:
    explicit TForm2(TComponent *Owner);
    static const PublishedClass &Published();
};

extern TForm2 *Form2;
