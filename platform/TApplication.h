// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Exceptions.h"
#include "platform/FormHost.h"
#include "platform/Property.h"
#include "platform/TComponent.h"

#include <new>

class QApplication;
class TForm;

// The application object: it owns the windows, runs the event loop and is
// the one place where a failure in an event handler is caught and shown.
// It is the host of the windows it owns.
class TApplication : public TComponent, public FormHost {
  public:
    TApplication();
    ~TApplication() override;

    // Prepares the screen; a machine with no display ends the program here
    // with a message saying so.
    void Initialize();

    // Creates a window into its global reference, which holds the new object
    // before the constructor runs and is null again if the constructor fails.
    // The first window created becomes the main window.
    template <class T> void CreateForm(T *&Reference);

    // Shows the main window and handles events until Terminate.
    void Run();
    void Terminate() override;
    bool GetTerminated() const { return terminated_; }
    TForm *GetMainForm() const { return mainForm_; }

    // The standard report of a failure, captioned with the title.
    void ShowException(const Exception &E);
    void Deliver(const TNotifyEvent &handler, TObject *sender) override;
    bool IsMainForm(const TForm *form) const override { return form && form == mainForm_; }

    // The screen's dialogs, unless a stand-in is set.
    DialogHost &Dialogs() override { return *dialogs_; }
    // Sets a stand-in, or with nullptr the screen's dialogs again; returns
    // the one set before.
    DialogHost *SetDialogs(DialogHost *dialogs);

    AnsiString GetTitle() const { return title_; }
    void SetTitle(AnsiString value) { title_ = std::move(value); }

    Property<TApplication, AnsiString, &TApplication::GetTitle, &TApplication::SetTitle> Title{
        this};
    ReadOnlyProperty<TApplication, TForm *, &TApplication::GetMainForm> MainForm{this};
    ReadOnlyProperty<TApplication, bool, &TApplication::GetTerminated> Terminated{this};

    // Destroys the windows now, the last created first.
    void DestroyForms();

  protected:
    void Remove(TComponent *component) override;

  private:
    void FormCreated(TForm *form);

    QApplication *ownScreen_ = nullptr; // made by Initialize when none exists
    DialogHost *dialogs_;
    AnsiString title_;
    TForm *mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
};

// The one application object, made by the process entry, for the program.
// The layer's windows reach their own host instead.
extern TApplication *Application;

template <class T> void TApplication::CreateForm(T *&Reference) {
    void *storage = ::operator new(sizeof(T));
    Reference = static_cast<T *>(storage);
    try {
        new (storage) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    FormCreated(Reference);
}
