#pragma once

// Large blocks (a file's pieces while it opens, a document's text) go back to
// the system as soon as they are freed, before the first thread starts.
void ReturnLargeBlocksAtOnce();
