#pragma once

#include "TForm.h"

// The about window.
class TForm2 : public TForm {
public:
    explicit TForm2(TComponent *Owner);
    static const PublishedClass &Published();
};

extern TForm2 *Form2;
