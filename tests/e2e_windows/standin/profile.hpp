#pragma once
// The web view's profile: the colour scheme and download folder are stored; the rest unimplemented.
#include "com_object.hpp"
#include "standin_methods.hpp"

namespace standin {

class Profile final : public ComObject<ProfileMethods> {};

}  // namespace standin
