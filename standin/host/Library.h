#pragma once

#include "com/ServerModule.h"

namespace host {

// libMapweave.so, loaded from the folder that the host's own code lies in.
class Library : public ServerModule {
public:
    Library();
};

}  // namespace host
