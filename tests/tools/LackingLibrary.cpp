// The whole of a library that stands in for an outside one and has none of its functions.
extern "C" int mapweave_lacking_library() {
    return 0;
}
