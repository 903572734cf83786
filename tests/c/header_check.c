/* Compiled as strict C99: the public headers must need nothing beyond it. */
#include <zlv/kez.h>
#include <zlv/zlv.h>

int zlv_header_check(void)
{
    ZlvImageRecord record = {0};
    unsigned int colorSpace = 0;
    record.Size = (uint32_t)sizeof record;
    return (int)ZlvGetColorSpace(&colorSpace, 0) + (int)record.Size;
}
