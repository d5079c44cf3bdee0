#pragma once

#include "com/ServerModule.h"

namespace host {

// libMapweave.so, loaded from the product folder, where the stand-in's libraries lie.
class Library : public ServerModule {
public:
    Library();
};

// Where libMapweave.so lies; a program that links the module's code in itself names it by this.
std::string ModulePath();

}  // namespace host
