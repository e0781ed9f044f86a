// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TComponent.h"

class PropertyTable;

// The open and save dialogs: settings kept between uses, and the name of
// the last confirmed choice.
class TFileDialog : public TComponent {
  public:
    static const PropertyTable &Properties();

    // Shows the dialog modally with FileName filled in; true when the user
    // accepts a name, which then becomes FileName. Cancel changes nothing.
    // The dialogs of its window's host answer it.
    bool Execute();

    AnsiString FileName;
    AnsiString Filter;
    AnsiString DefaultExt;

  protected:
    TFileDialog(TComponent *Owner, bool save) : TComponent(Owner), save_(save) {}

  private:
    bool save_;
};

class TOpenDialog : public TFileDialog {
  public:
    explicit TOpenDialog(TComponent *Owner) : TFileDialog(Owner, false) {}
};

class TSaveDialog : public TFileDialog {
  public:
    explicit TSaveDialog(TComponent *Owner) : TFileDialog(Owner, true) {}
};
