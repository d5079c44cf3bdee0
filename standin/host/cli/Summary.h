#pragma once

#include "com/Text.h"

// What a command did, for the one line that ends it: "wrote 17 files in out; 1 error, 4 warnings; log:
// out/ImportLog/harbour_Import.xml". The messages are counted as they are reported.
namespace cli {

// With `verbose`, each file is also named on a line of its own as it is written.
void ListEveryFile(bool verbose);

void NoteWritten(TextView path);
void NoteLog(TextView path);
// By the "error: " or "warning: " that starts the line.
void CountMessage(TextView line);

String SummaryLine();

}  // namespace cli
