#pragma once
#include "encodings/Encoding.h"

// Commands 19-21: the document's bytes are from now on read as page e.
// Nothing is converted and the document is not marked modified.
void SetEncoding(Encoding e);
