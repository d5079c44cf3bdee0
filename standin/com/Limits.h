#pragma once

#include <cstddef>
#include <cstdint>

// Every limit on what outside input can make the code do, each with the threat that it answers.
namespace limits {

// Every recursion that outside input can deepen (com/Nesting.h) also stops while the thread's stack has this
// many bytes left: a host may call on a thread whose stack is far smaller than the limits below assume, and
// the deepest level still calls into decoders, the XML reader and the polygon clipper, whose frames the
// sanitizers enlarge.
inline constexpr size_t kStackReserve = size_t{256} << 10;

// JSON nested this deep would exhaust the stack of the code that walks it.
inline constexpr int kJsonDepth = 200;

// Shared objects let a flat document describe a chain of any length, which would exhaust the stack
// of whatever follows or releases it.
inline constexpr int kObjectGraphDepth = 200;

// Objects that each share the next one several times expand exponentially when they are walked as a tree.
inline constexpr size_t kExpandedObjects = 20'000'000;

// Converting each occurrence of such objects anew does the same: a group that names the one below twice, 17
// deep, would convert and store some 260,000 layers, each with all its symbols. In objects looked up or
// converted again, for one conversion: the first time each object is converted costs nothing, so that the
// size of a document is not capped, only its repetition.
inline constexpr size_t kConvertedObjects = 100'000;

// A shared layer or symbol is written out again at each repeat of it, with all its pictures and models, and a
// file of 800 KB can repeat one many thousand times: a repeat costs one of kConvertedObjects for each this
// many bytes of its source, which bounds what the repeats write to some 100 MB of sources.
inline constexpr size_t kRepeatedSourceBytes = 1024;

// A few bytes of a picture file can claim any size, and each pixel takes four bytes once decoded.
inline constexpr size_t kImagePixels = size_t{1} << 27;

// Below kImagePixels, a file still holds any number of pictures: 45 small PNG files in one SVG document
// decode to 750 million pixels. All the pictures of one command therefore share this many decoded pixels (128
// MiB): what two textures of the largest side that a 3D scene keeps (4,096 square) take, or a photograph of
// 30 million pixels for a thumbnail, or 2,000 marker pictures of 128 square, such as the library's own.
inline constexpr uint64_t kPicturePixels = uint64_t{1} << 25;

// Passes over pixels also repeat without more pixels: every scan of a progressive JPEG goes over the whole
// picture again, and a picture may be resampled and encoded anew. For all the pictures of one command, in
// passes over one pixel: decoding costs one for each pixel, a scan one for each of its samples, resampling
// one for each pixel of the larger picture, and encoding kEncodedPixelWork for each pixel, which takes about
// ten times as long as decoding it. This leaves room for decoding, resampling and encoding those two
// textures.
inline constexpr uint64_t kPictureWork = uint64_t{1} << 28;
inline constexpr uint64_t kEncodedPixelWork = 4;

// Encoding a picture costs much more than decoding it, and no output uses more than this many pixels a side:
// the textures of a 3D scene stop at 4,096, thumbnails are 300 by 200, and a marker is drawn at some hundreds
// of points. A picture that must be encoded anew is first shrunk to fit.
inline constexpr int32_t kEncodedPictureSide = 4096;

// One number in a representation rule sets the length of a list of marker positions.
inline constexpr int kRatioPositions = 100'000;

// Every scan of a progressive JPEG is a pass over the whole picture, however few bytes it has.
inline constexpr int kJpegScans = 500;

// A progressive JPEG also keeps two bytes for every sample of the picture until its last scan, beside the
// decoded pixels: a file of 500 bytes that claims 11,585 pixels square would take 800 MB more. In bytes of
// the decoder's own memory.
inline constexpr long kJpegDecoderMemory = 1L << 28;
// A huge curve flattened to a small tolerance would become any number of lines.
inline constexpr int kLinesPerCurve = 1024;

// Every clip of a picture nests a marker, five objects deep, and a few bytes are enough to open one. This
// keeps the result within kObjectGraphDepth.
inline constexpr size_t kMarkerNesting = 32;

// A picture brush is written out for every shape that it fills, so the copies could outgrow any memory.
inline constexpr size_t kMarkerPictureBytes = size_t{1} << 27;

// The points of all the graphics of one drawing, glyph outlines among them, and the characters of its texts:
// a base, and more for each byte of the picture. A marker is shown at some hundreds of pixels, and the base
// is a point for each of a million of them; a picture that is itself large, such as 20,000 tangled paths in 6
// MB that outline to 2.3 million points, keeps them. Every glyph of a text is a graphic of its own where the
// text is stroked or each character turned: 1 MB of such text took 3.7 GB and more, and 40 KB wrote a marker
// of 82 MB.
inline constexpr uint64_t kMarkerPoints = uint64_t{1} << 20;
inline constexpr double kMarkerPointsPerByte = 0.5;

// The same goes for the dashes of a pen.
inline constexpr size_t kPenStyleEntries = 256;

// A metafile saves its whole state with a record of eight bytes.
inline constexpr size_t kSavedDeviceContexts = 10'000;

// A run-length bitmap of a few bytes can claim any size; runs alone pack at most 128 pixels into a byte.
inline constexpr size_t kDibPixelsPerByte = 1024;

// The crossings of a path, each of which becomes a vertex of its outline, grow with the square of its points.
inline constexpr size_t kPathCrossings = 250'000;

// Joining the holes that crossings make costs about the square of their number: two combs of 250 teeth laid
// across each other in one path of 5 KB take 5 s. In crossings times crossings, for one path: two combs of
// 90 teeth make a billion, and take 0.2 s.
inline constexpr double kPathCrossingWork = 1e9;

// The same for all the paths of one drawing, so that many such paths, each below kPathCrossingWork, still end
// in seconds. Areas of one colour are also united at the end, which costs as much again.
inline constexpr double kDrawingCrossingWork = 2e9;

// Areas of one colour are united at the end of a marker's clean-up, in calls of the polygon clipper that each
// cost about (points + crossings) x rings + crossings^2 of what they are given: a text of 5,000 characters
// with three lines through it joined every glyph to one outline and took 3 s, a grid of 500 bars each way 2.4
// s, of 1,000 bars 17 s. In those units, for all the unions of one drawing.
inline constexpr uint64_t kDrawingUnionWork = 2'000'000'000;

// Outlines that cut each other are found by a scan whose steps grow with the edges that each level meets,
// which a comb of crossed teeth or a spiral makes the square of its size. Some tenths of a second for one
// path, so that a file of many still ends in seconds.
inline constexpr double kOutlineScanWork = 20'000'000;

// A polygon is cut into triangles by a sweep that keeps the edges it meets in a list, and each cut walks the
// loop of the face that it leaves, so a face whose levels each meet many edges, or whose cuts leave long
// loops, costs the square of its size: a comb face of 20,000 corners took 263 million steps (some seconds),
// the same comb turned by a hundredth of a radian 0.75 million. In steps of the loops that the tessellator
// walks (some 7 ns each), for all the faces of all the models of one command, with room for each of their
// corners beside; a face stops where its share is spent, and faces of a few corners cost little and always
// pass.
inline constexpr double kTessellationWork = 150'000'000;
inline constexpr double kTessellationWorkPerCorner = 200;

// Curves are outlined to a tenth of a pixel, however far beyond the picture they reach: an EMF path of
// 4,000 curves of 12 bytes each, tall and thin, asked for 2 million lines and took 4 s. Lines up to a few for
// each curve are free; the curves of one drawing share a budget for the rest, past which they are drawn more
// coarsely.
inline constexpr double kFreeLinesPerCurve = 16;
inline constexpr double kDrawingCurveLines = 250'000;

// Widening multiplies the points of a path, and a metafile can ask for it again and again.
inline constexpr size_t kWidenedPathPoints = 10'000;

// Objects hold objects (groups hold layers and elements, symbols hold symbols), and each level is converted
// inside the one around it. The readers keep what they read within kObjectGraphDepth, but a host can hand
// over objects of any depth. In levels of objects converted inside one another.
inline constexpr size_t kConversionDepth = 256;

// Copying, comparing, hashing and writing an object as JSON walk all that it holds. The readers keep what they read within
// kObjectGraphDepth and the converters what they make within kConversionDepth, but each level of those may be
// a few objects inside one another. In levels of objects.
inline constexpr size_t kObjectWalkDepth = 1024;

// Persisted objects and variants contain others; a stream could nest them until the stack ends.
inline constexpr int kPersistedDepth = 64;

// Entities that each name the next one several times expand exponentially. In bytes, for a whole document.
inline constexpr size_t kSaxEntityExpansion = 10'000'000;

// SVG elements nested this deep would exhaust the stack of the code that walks or releases them.
inline constexpr size_t kSvgElementDepth = 500;

// References let a flat SVG document nest to any depth when it is drawn.
inline constexpr size_t kSvgDrawingDepth = 1000;

// SVG elements that each use the next one several times expand exponentially, and a minute pattern tile
// repeats without end. The work of all that is drawn through references is counted in points of a path, with
// a price for each element.
inline constexpr size_t kSvgRepeatedWork = 5'000'000;
inline constexpr size_t kSvgElementWork = 25;

// A packed SVG picture of a few KB unpacks to any size; its text would then cost more work than a whole
// drawing may (see kSvgRepeatedWork).
inline constexpr size_t kUnpackedPictureSize = size_t{1} << 24;

// A WOFF font states its unpacked size, which is allocated before any of it is read.
inline constexpr size_t kEmbeddedFontSize = size_t{1} << 26;

// The nodes of a glTF model can share children and meshes, and its primitives accessors, so a small file can
// describe any number of triangles. The work is counted in triangle corners, with one for each node and a
// price for each primitive.
inline constexpr size_t kDescribedVertices = 10'000'000;
inline constexpr size_t kDescribedPrimitiveWork = 50;

// The same goes for its materials, each of which can ask for another baking of one large picture.
inline constexpr size_t kDescribedPictureBytes = size_t{1} << 29;

// Every buffer of a GLB file may take a copy of its whole binary chunk.
inline constexpr unsigned kGlbBuffers = 64;
inline constexpr unsigned kGlbSize = 0x7FFF'FFFF;
// A small archive can unpack to any size.
inline constexpr size_t kUnpackedFileSize = size_t{1} << 29;

// KML text is built into one tree of XML nodes, which takes many times its size: about 25 bytes of
// placemarks make a node of 120 bytes and a feature. Packed KML unpacks some 300 times over.
inline constexpr size_t kKmlTextSize = size_t{1} << 22;
// So each byte of KML that is read costs this many of kDownloadedBytes beside its download: twenty layers
// of 4 MiB each took 57 s and 2.4 GB, and a run now reads some 6 MiB of KML.
inline constexpr uint64_t kKmlTextPrice = 20;

// The rows of a CSV file become features, each value an attribute that takes about 1 KB once read and as
// much again when the document is written: a file of 1 MB in 250,000 rows took 2.3 s and 566 MB. Each value
// read, and each row for its point, costs this many of kDownloadedBytes.
inline constexpr uint64_t kCsvValuePrice = 1024;
// More text than that many values could hold is not read.
inline constexpr size_t kCsvTextSize = size_t{1} << 24;
// Fields are looked up by name, which costs the square of their number: a header of 80,000 fields took more
// than a minute.
inline constexpr size_t kCsvFields = 1000;

// A WMS layer's list of sub-layers can name a group of the service again and again, and each naming makes the
// group anew with all within it: 100 KB naming a group of 50 sub-layers 20,000 times took 4 s and 891 MB and
// wrote 285 MB. In sub-layers made again for the names that a list repeats; the first making of each is free,
// so that a list names as many of a service's sub-layers as it likes, and one twice in two styles.
inline constexpr size_t kRepeatedSublayers = 100'000;

// A picture that an SVG document links to is read whole, and no picture of the budget of one command
// (kPicturePixels) needs more bytes than this.
inline constexpr size_t kDownloadedPictureSize = size_t{1} << 24;

// The pictures that SVG documents link to are kept in the temporary folder for later runs, all together at
// most this many bytes.
inline constexpr uint64_t kPictureCacheSize = uint64_t{1} << 26;

// A server could send without end, redirect in circles or never answer; and a few hundred KB of gzip unpack
// to hundreds of MB. All the downloads of a run share this many bytes, counted as they unpack, with what
// their readers make of them: ten links of an SVG document, each to 521 KB that unpacked to 511 MiB, took 28
// s and wrote 5 GB into the temporary folder.
inline constexpr uint64_t kDownloadedBytes = uint64_t{1} << 27;
inline constexpr long kDownloadRedirects = 10;
inline constexpr long kConnectSeconds = 20;
inline constexpr long kDownloadSeconds = 300;
// A server that trickles a byte now and then would hold a download for all of the time above, and the
// downloads after it for what is left of kDownloadBudgetSeconds: a transfer that stays below this many bytes
// a second for this many seconds is given up, unless the user's settings give other numbers.
inline constexpr long kSlowDownloadRate = 1024;
inline constexpr long kSlowDownloadSeconds = 5;

// A document can name any number of slow servers, so all the downloads of a run share this many seconds,
// unless the user's setting gives another number.
inline constexpr long kDownloadBudgetSeconds = 60;

// An input read from a pipe or a device is held in memory whole, and a pipe can send without end.
inline constexpr size_t kStreamedInputSize = size_t{1} << 29;

// A seek far beyond the end of a memory stream followed by a write would allocate the whole gap.
inline constexpr size_t kMemoryStreamSize = size_t{1} << 31;

}  // namespace limits
