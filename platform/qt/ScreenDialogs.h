// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/DialogHost.h"

// The real message boxes and file dialogs, which the user answers.
DialogHost &ScreenDialogs();
