// SPDX-License-Identifier: GPL-3.0-or-later

// The layout reader: any text as a stored window layout is read and put
// onto a window; it gives a window or a clear EReadError, and nothing else
// may come out of it: no crash, no hang, no other exception.
#include "Offscreen.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TCSpinEdit.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TFileDialog.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TProgressBar.h"
#include "platform/controls/TRadioButton.h"
#include "platform/layouts/FormReader.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// A window with a field of each kind of component and two handlers.
class TFuzz : public TForm {
  public:
    explicit TFuzz(TComponent *Owner) : TForm(Owner) {}
    static const PublishedClass &Published() {
        static const PublishedClass published("TFuzz",
                                              {
                                                  Publish("Button1", &TFuzz::Button1),
                                                  Publish("Edit1", &TFuzz::Edit1),
                                                  Publish("Memo1", &TFuzz::Memo1),
                                                  Publish("Label1", &TFuzz::Label1),
                                                  Publish("CSpinEdit1", &TFuzz::CSpinEdit1),
                                                  Publish("RadioButton1", &TFuzz::RadioButton1),
                                                  Publish("ProgressBar1", &TFuzz::ProgressBar1),
                                                  Publish("OpenDialog1", &TFuzz::OpenDialog1),
                                                  Publish("SaveDialog1", &TFuzz::SaveDialog1),
                                                  Publish("GroupBox1", &TFuzz::GroupBox1),
                                                  Publish("Image1", &TFuzz::Image1),
                                                  Publish("Button1Click", &TFuzz::Button1Click),
                                                  Publish("FormActivate", &TFuzz::FormActivate),
                                              });
        return published;
    }
    void Button1Click(TObject *) {}
    void FormActivate(TObject *) {}

    TButton *Button1 = nullptr;
    TEdit *Edit1 = nullptr;
    TMemo *Memo1 = nullptr;
    TLabel *Label1 = nullptr;
    TCSpinEdit *CSpinEdit1 = nullptr;
    TRadioButton *RadioButton1 = nullptr;
    TProgressBar *ProgressBar1 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    TSaveDialog *SaveDialog1 = nullptr;
    TGroupBox *GroupBox1 = nullptr;
    TImage *Image1 = nullptr;
};

// Drawing uses the values a layout gave; a window too big to draw cheaply
// is left out, as the time would go to filling pixels.
void Draw(TForm &form) {
    QWidget *window = form.ReadyWidget();
    if (static_cast<long long>(window->width()) * window->height() <= 1000 * 1000)
        (void)window->grab();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size) {
    fuzz::OffscreenApplication();
    const std::string text(reinterpret_cast<const char *>(data), size);
    auto *form = new TFuzz(nullptr);
    try {
        ApplyForm(*form, TFuzz::Published(), ParseForm(text, "TFUZZ"), "TFUZZ");
        // A window that was read whole has every field bound.
        if (!form->Button1 || !form->Edit1 || !form->Memo1 || !form->Label1 || !form->CSpinEdit1 ||
            !form->RadioButton1 || !form->ProgressBar1 || !form->OpenDialog1 ||
            !form->SaveDialog1 || !form->GroupBox1 || !form->Image1)
            fuzz::Fault("a window read without error lacks a field");
        Draw(*form);
    } catch (const EReadError &error) {
        if (std::getenv("FUZZ_SHOW_ERRORS")) // to see what the seeds reach
            std::fprintf(stderr, "%s\n", error.Message.c_str());
        if (error.Message.Bytes().rfind("TFUZZ: ", 0) != 0) {
            std::fprintf(stderr, "message: %s\n", error.Message.c_str());
            fuzz::Fault("the error does not name the layout");
        }
    } catch (const std::exception &other) {
        std::fprintf(stderr, "exception: %s\n", other.what());
        fuzz::Fault("something other than EReadError came out");
    }
    delete form;
    QCoreApplication::processEvents();
    return 0;
}
