#include "Pytanko.h"

TForm3 *Form3;

const PublishedClass &TForm3::Published() {
    static const PublishedClass published("TForm3", {});
    return published;
}

TForm3::TForm3(TComponent *Owner) : TForm(Owner) { InitInheritedComponent(Published()); }
