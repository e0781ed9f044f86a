#pragma once

#include "TForm.h"

// The conversion options window.
class TForm3 : public TForm {
public:
    explicit TForm3(TComponent *Owner);
    static const PublishedClass &Published();
};

extern TForm3 *Form3;
