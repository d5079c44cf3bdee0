// tinyobjloader's code, built in from the header of its package: loaded as a library of its own, it was mapped and
// relocated at the start of every run, for the few commands that read an OBJ file.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
