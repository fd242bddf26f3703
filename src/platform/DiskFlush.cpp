// The product's answer to flushes_to_disk, alone in its file: a program that defines the function
// itself (the test programs do, in tests/support/TestMain.cpp) leaves this one out of its link.
#include "platform/SafeFile.h"

bool qvr_platform::flushes_to_disk()
{
    return true;
}
