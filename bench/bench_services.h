#pragma once

#include "services/app_services.h"

// The services of this benchmark program, made on first use.
inline AppServices &benchServices()
{
    static AppServices made;
    return made;
}
