// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DialogHost.h"

#include <deque>
#include <optional>
#include <vector>

// Answers the program's dialogs in place of the user and remembers what
// they showed.
class FakeDialogs : public DialogHost {
  public:
    struct Message {
        AnsiString text;
        AnsiString caption;
        MessageIcon icon;
    };

    FakeDialogs() { previous_ = SetDialogHost(this); }
    ~FakeDialogs() override { SetDialogHost(previous_); }

    void ShowMessageBox(const AnsiString &text, const AnsiString &caption,
                        MessageIcon icon) override {
        messages.push_back({text, caption, icon});
    }

    bool ChooseFile(FileDialogRequest &request) override {
        requests.push_back(request);
        if (answers.empty() || !answers.front()) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        request.FileName = *answers.front();
        answers.pop_front();
        return true;
    }

    // Each file dialog takes the next answer: a name, or nullopt to cancel.
    std::deque<std::optional<AnsiString>> answers;
    std::vector<FileDialogRequest> requests;
    std::vector<Message> messages;

  private:
    DialogHost *previous_;
};
