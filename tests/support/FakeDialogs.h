// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/DialogHost.h"
#include "platform/TApplication.h"

#include <deque>
#include <optional>
#include <vector>

// Answers an application's dialogs in place of the user, for as long as it
// lives, and remembers what they showed.
class FakeDialogs : public DialogHost {
  public:
    struct Message {
        AnsiString text;
        AnsiString caption;
        MessageIcon icon;
    };

    explicit FakeDialogs(TApplication *application)
        : application_(application), previous_(application->SetDialogs(this)) {}
    ~FakeDialogs() override { application_->SetDialogs(previous_); }
    FakeDialogs(const FakeDialogs &) = delete;
    FakeDialogs &operator=(const FakeDialogs &) = delete;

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
    TApplication *application_;
    DialogHost *previous_;
};
