// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/controls/TFileDialog.h"

#include "platform/FormHost.h"
#include "platform/layouts/PropertyTable.h"

const PropertyTable &TFileDialog::Properties() {
    // No base table here: the chain of properties starts with these three.
    static const PropertyTable table(nullptr,
                                     {
                                         StringMember("FileName", &TFileDialog::FileName),
                                         StringMember("Filter", &TFileDialog::Filter),
                                         StringMember("DefaultExt", &TFileDialog::DefaultExt),
                                     });
    return table;
}

bool TFileDialog::Execute() {
    // The dialog works on a copy of the settings, so a cancelled choice leaves the members as they
    // were.
    FileDialogRequest request{save_ ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open,
                              FileName, Filter, DefaultExt};
    if (!HostOf(this).Dialogs().ChooseFile(request))
        return false;
    // Only the name is taken back; Filter and DefaultExt stay as set for the next use.
    FileName = request.FileName;
    return true;
}
