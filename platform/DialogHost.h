// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

enum class MessageIcon { None, Error };

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    AnsiString FileName; // filled in when the dialog opens; the choice on return
    AnsiString Filter;   // "Description|*.ext"
    AnsiString DefaultExt;
};

// Who answers the user's questions: the real dialogs on the screen, or a
// stand-in that a test sets on its application.
class DialogHost {
  public:
    virtual ~DialogHost() = default;
    // A modal box with one OK button; returns when the user closes it.
    virtual void ShowMessageBox(const AnsiString &text, const AnsiString &caption,
                                MessageIcon icon) = 0;
    // A modal file dialog; true, with request.FileName set, when the user
    // accepts a name.
    virtual bool ChooseFile(FileDialogRequest &request) = 0;
};
