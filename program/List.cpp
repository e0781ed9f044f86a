#include "List.h"

#include "O_Programie.h"
#include "Pytanko.h"

TForm1 *Form1;

const PublishedClass &TForm1::Published() {
    static const PublishedClass published("TForm1", {
                                                        Publish("Button1", &TForm1::Button1),
                                                        Publish("Button2", &TForm1::Button2),
                                                        Publish("Memo1", &TForm1::Memo1),
                                                        Publish("Memo2", &TForm1::Memo2),
                                                        Publish("OpenDialog1", &TForm1::OpenDialog1),
                                                        Publish("Edit1", &TForm1::Edit1),
                                                        Publish("ProgressBar1", &TForm1::ProgressBar1),
                                                        Publish("Button3", &TForm1::Button3),
                                                        Publish("SaveDialog1", &TForm1::SaveDialog1),
                                                        Publish("Button4", &TForm1::Button4),
                                                        Publish("Button5", &TForm1::Button5),
                                                        Publish("Button1Click", &TForm1::Button1Click),
                                                        Publish("Button2Click", &TForm1::Button2Click),
                                                        Publish("Button3Click", &TForm1::Button3Click),
                                                        Publish("Button5Click", &TForm1::Button5Click),
                                                        Publish("Button4Click", &TForm1::Button4Click),
                                                    });
    return published;
}

TForm1::TForm1(TComponent *Owner) : TForm(Owner) { InitInheritedComponent(Published()); }

// Load: the next step of the work.
void TForm1::Button1Click(TObject *) {}

// Convert
void TForm1::Button2Click(TObject *) { Form3->Show(); }

// Save list: the next step of the work.
void TForm1::Button3Click(TObject *) {}

// About
void TForm1::Button4Click(TObject *) { Form2->Show(); }

// Close
void TForm1::Button5Click(TObject *) { Close(); }
