/*
 * All four bytes must match; sharing the leading 0xF0, 0x00 is Foreign.
 */
#include "SyxHeader.h"

HeaderKind ClassifyHeader(const SyxHeader& header)
{
    if (header == OldArdeqHeader)
        return HeaderKind::Old;
    if (header == NewArdeqHeader)
        return HeaderKind::New;
    return HeaderKind::Foreign;
}
