// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/layouts/FormText.h"
#include "platform/layouts/Published.h"

#include <string>
#include <string_view>
#include <vector>

class TForm;

// Builds a window from its stored layout, the resource named after its
// class in capitals. Every class, property, field and handler name must
// resolve, or EReadError names the resource, the line and the name.
void ReadForm(TForm &form, const PublishedClass &published);

// The same from a layout already at hand.
void ApplyForm(TForm &form, const PublishedClass &published, const FormObject &layout,
               const std::string &resourceName);

// Resolves every class, property, field and handler name of a layout
// against its window class, as building the window would, but makes no
// window: for a check of the layouts when the program is built. Returns
// every fault found, where building stops at the first.
std::vector<EReadError> CheckForm(const PublishedClass &published, const FormObject &layout,
                                  const std::string &resourceName);

// The stored layout of a resource, or an empty text when there is none; it
// stays where it is for the life of the program.
std::string_view FormResourceText(const std::string &resourceName);
