#pragma once

#include "com/Text.h"

// Paths come from documents and callers with either separator; everything here treats \ and / alike.

// The UTF-8 path, with / only, that the system and outside libraries take.
std::string NativePath(TextView path);

String JoinPath(TextView folder, TextView name);

// For "a/b/c.tar.gz": "a/b", "c.tar.gz", "c.tar" and ".gz".
String FolderOf(TextView path);
String FileNameOf(TextView path);
String StemOf(TextView path);
String ExtensionOf(TextView path);
String WithExtension(TextView path, TextView extension);

// Begins with a separator or a drive letter.
bool IsAbsolutePath(TextView path);

// Begins with a scheme of at least two characters and a colon.
bool PathIsURLW(TextView path);

// Absolute, with ".", ".." and the symbolic links of the part that exists resolved.
String ResolvePath(TextView path);

// Whether `path`, resolved, lies below `folder`, resolved.
bool IsInsideFolder(TextView path, TextView folder);
