// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/layouts/Published.h"

#include <stdexcept>

// Builds a window class's table of published members, comparing every pair of names and throwing
// std::logic_error on a repeat, so that Find's linear scan can stop at its first match, or give
// null for an unlisted name.
PublishedClass::PublishedClass(std::string className, std::initializer_list<Member> members)
    : className_(std::move(className)), members_(members) {
    for (size_t i = 0; i < members_.size(); ++i)
        for (size_t j = i + 1; j < members_.size(); ++j)
            if (members_[i].name == members_[j].name)
                throw std::logic_error(className_ + " publishes " + members_[i].name + " twice");
}

const PublishedClass::Member *PublishedClass::Find(const std::string &name) const {
    for (const Member &member : members_)
        if (member.name == name)
            return &member;
    return nullptr;
}
