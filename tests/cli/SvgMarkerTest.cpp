/*
 * Runs the marker command on small documents and judges it by its exit status, its messages and
 * the JSON file it leaves. Three outcomes are told apart: a marker without a message, a marker
 * with a warning line for each kind of thing left out, and a refusal with status 1 that leaves an
 * existing output as it was. Where a table of cases writes its input under one file name, each
 * case overwrites the one before, so it has to be converted before the next is written.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "model/cim/symbols.h"
#include "platform/runtime/Paths.h"
#include "support/HttpServer.h"
#include "support/Test.h"

namespace test {
namespace {

TEST(SvgMarkerTest, TheExampleConvertsAndMalformedXmlLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Path(u"marker.json");
    const ProgramResult converted = RunProgram({u"marker", SourcePath(u"examples/buoy.svg"), u"--out", out});
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.errors, "");
    // Kept as text, so that the comparison after the refused run covers the whole file.
    const std::string marker = ReadText(out);
    EXPECT_TRUE(
        Matches(FromJson(marker), R"({"$class": "CIMVectorMarker", "MarkerGraphics": [{}, {}, {}, {}]})"));

    const ProgramResult refused =
        RunProgram({u"marker", folder.Write(u"broken.svg", "<svg><g></svg>"), u"--out", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("broken.svg"), std::string::npos);
    EXPECT_EQ(ReadText(out), marker);
}

TEST(SvgMarkerTest, ARefusedDocumentIsSaidToBeMalformedOrToGoTooFar) {
    const Folder folder;
    std::string deep, clips;
    // Each pass wraps the text so far, so the markup itself ends up 1000 groups deep, while the
    // clip paths below stand side by side.
    for (int i = 0; i < 1000; ++i) deep = "<g>" + deep + "</g>";
    // Clip paths each clipped by the next, which nest only when they are drawn.
    for (int i = 0; i < 4000; ++i) {
        clips += "<clipPath id='c" + std::to_string(i) + "' clip-path='url(#c" + std::to_string(i + 1) +
                 ")'><rect width='1' height='1'/></clipPath>";
    }
    // The second document is well-formed XML but names no SVG namespace, and it gets the same
    // message as the unclosed group. In the last one the rect at the end sets the chain of clip
    // paths going, from c0 to c1 and onwards.
    const std::pair<std::string, std::string> cases[] = {
        {"<svg><g></svg>", "broken.svg: not a well-formed SVG document\n"},
        {"<svg><rect/></svg>", "broken.svg: not a well-formed SVG document\n"},
        {"<svg xmlns='http://www.w3.org/2000/svg'>" + deep + "</svg>",
         "broken.svg: the SVG document nests or repeats too much\n"},
        {"<svg xmlns='http://www.w3.org/2000/svg'>" + clips +
             "<rect width='5' height='5' clip-path='url(#c0)'/></svg>",
         "broken.svg: the SVG document nests or repeats too much\n"},
    };
    for (const auto& [document, message] : cases) {
        const ProgramResult refused =
            RunProgram({u"marker", folder.Write(u"broken.svg", document), u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.errors.ends_with(message)) << refused.errors;
    }
}

// A picture is told by its content, whatever its name says, and through a pipe alike; an svgz file is an SVG
// document packed as gzip.
TEST(SvgMarkerTest, APictureIsToldByItsContent) {
    const Folder folder;
    const std::string svg = ReadText(SourcePath(u"examples/buoy.svg"));
    const std::string emf = ReadText(SourcePath(u"examples/lighthouse.emf"));
    const std::string packed = Gzip(svg);
    // Returns the marker as text, or an empty string if the run left no file. The old output is
    // deleted first, because the calls share one file name and a failed run would otherwise hand
    // back the marker of the run before.
    const auto markerOf = [&](const String& input, const Launch& launch = {}) {
        const String out = folder.Path(u"m.json");
        DeleteFileW(out);
        const ProgramResult run = RunProgram({u"marker", input, u"--out", out}, launch);
        EXPECT_EQ(run.status, 0) << ToUtf8(input) << run.errors;
        return FileExists(out) ? ReadText(out) : std::string();
    };
    const std::string fromSvg = markerOf(folder.Write(u"buoy.svg", svg));
    const std::string fromEmf = markerOf(folder.Write(u"lighthouse.emf", emf));
    // The table below can tell the two pictures apart only if their markers differ.
    ASSERT_NE(fromSvg, fromEmf);
    // Content and marker refer to the strings above, which outlive the table, so no row copies a
    // picture. The swapped rows give each picture the ending of the other, and the expected marker
    // follows the content.
    const struct {
        String name;
        const std::string& content;
        const std::string& marker;
    } read[] = {
        {u"buoy.svgz", packed, fromSvg}, {u"buoy", svg, fromSvg},        {u"packed", packed, fromSvg},
        {u"lighthouse", emf, fromEmf},   {u"swapped.svg", emf, fromEmf}, {u"swapped.emf", svg, fromSvg},
        {u"BUOY.SVGZ", packed, fromSvg},
    };
    for (const auto& [name, content, marker] : read) {
        EXPECT_EQ(markerOf(folder.Write(name, content)), marker) << ToUtf8(name);
    }
    // The dash has the picture read from standard input, where there is no file name to go by.
    EXPECT_EQ(markerOf(u"-", {.input = packed}), fromSvg);

    // These files are all written while the table is built, each under its own name, so the loop
    // only converts. Half of the packed document still begins as gzip does, which is why it is
    // reported as damaged and not as an unknown kind.
    const std::pair<String, std::string> refused[] = {
        {folder.Write(u"notes.txt", "buoy"),
         "notes.txt: neither an SVG document, packed or not, nor an enhanced metafile\n"},
        {folder.Write(u"cut.svgz", packed.substr(0, packed.size() / 2)),
         "cut.svgz: the packed SVG document is damaged or cut short\n"},
        // What the name says is heard where the content tells nothing.
        {folder.Write(u"notes.svg", "buoy"), "notes.svg: not a well-formed SVG document\n"},
        {folder.Write(u"notes.emf", "buoy"), "notes.emf: not an enhanced metafile\n"},
    };
    for (const auto& [input, message] : refused) {
        const ProgramResult run = RunProgram({u"marker", input, u"--out", folder.Path(u"r.json")});
        EXPECT_EQ(run.status, 1) << ToUtf8(input);
        EXPECT_TRUE(run.errors.ends_with(message)) << run.errors;
    }
    EXPECT_FALSE(FileExists(folder.Path(u"r.json")));
}

// The document is read as it is parsed, and what cannot be read is refused before that, as any input is.
TEST(SvgMarkerTest, AFileThatCannotBeReadIsSaidToBeMissingOrEmpty) {
    const Folder folder;
    CreateFolder(folder.Path(u"folder.svg"));
    const std::pair<String, std::string> cases[] = {
        {folder.Path(u"missing.svg"), "missing.svg: there is no such file\n"},
        {folder.Path(u"folder.svg"), "folder.svg: this is a folder, not a file\n"},
        {folder.Write(u"empty.svg", ""), "empty.svg: the file is empty\n"},
    };
    for (const auto& [input, message] : cases) {
        const ProgramResult refused = RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.errors.ends_with(message)) << refused.errors;
        EXPECT_FALSE(FileExists(folder.Path(u"m.json")));
    }
}

// Each kind on a line of its own, with its count and the plural that goes with it.
TEST(SvgMarkerTest, WhatWasLeftOutIsCountedKindByKind) {
    const Folder folder;
    const std::string square = "<rect width='10' height='10'";
    // No mask with the id m is defined, yet both references count as masks left out. The one text
    // stays singular, and the expected lines follow the order of the document: masks, text,
    // switches.
    const String input = folder.Write(
        u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'>" + square + " mask='url(#m)'/>" + square +
                      " mask='url(#m)'/><text writing-mode='tb'>A</text><switch/><switch/></svg>");
    const ProgramResult partial = RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
    EXPECT_EQ(partial.status, 0) << partial.errors;
    const std::string path = ToUtf8(input);
    EXPECT_EQ(partial.errors, "warning: " + path + ": 2 masks left out\nwarning: " + path +
                                  ": 1 text in a vertical writing-mode drawn horizontally\nwarning: " + path +
                                  ": 2 switches left out\n");
}

// The plural goes on the noun, whatever follows it, and what is drawn otherwise is said to be drawn so.
TEST(SvgMarkerTest, EachKindIsCountedOnItsNoun) {
    const Folder folder;
    const std::string square = "<rect width='10' height='10'";
    // Each entry holds one kind of trouble twice, so that its line begins with 2 and shows which
    // word takes the plural, as in 2 tspans with a textLength.
    const std::pair<std::string, std::string> cases[] = {
        {"<style>@import url(a.css); @import url(b.css);</style>",
         "2 imports of another style sheet left out"},
        {"<style>@media screen{.a{fill:red}} @supports (x){.b{fill:red}}</style>",
         "2 rules of a style sheet inside an at-rule left out"},
        {"<style>rect{fill:red} #b{fill:red}</style>",
         "2 rules of a style sheet whose selector is not a class left out"},
        {"<text writing-mode='tb'>A</text><text writing-mode='tb'>B</text>",
         "2 texts in a vertical writing-mode drawn horizontally"},
        {"<text font-weight='bold'>A</text><text font-weight='bold'>B</text>",
         "2 texts with a font-weight drawn in the regular weight"},
        {"<text>a<tspan textLength='9'>b</tspan><tspan textLength='9'>c</tspan></text>",
         "2 tspans with a textLength left out"},
        {square + " style='clip-path: inset(1px) fill-box'/>" + square +
             " style='clip-path: inset(2px) fill-box'/>",
         "2 clip-paths of a shape or box left out"},
        {"<path d='M0 0H9' stroke='red' stroke-dasharray='1' pathLength='2'/>"
         "<path d='M0 5H9' stroke='red' stroke-dasharray='1' pathLength='2'/>",
         "2 dasharrays of a shape with a pathLength laid out along the shape's own length"},
    };
    for (const auto& [content, line] : cases) {
        // The plain square gives each case something to draw. Without it, the cases made of a
        // style sheet alone would be empty pictures, which fail with status 1 instead of giving a
        // warning.
        const String input = folder.Write(
            u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'>" + square + "/>" + content + "</svg>");
        const ProgramResult result = RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.errors, "warning: " + ToUtf8(input) + ": " + line + "\n") << content;
    }
}

// Only data, http and https links are read, never a file, so a link of another kind is named with that
// reason; a few of them, lest a document of thousands give as many lines.
TEST(SvgMarkerTest, AnImageLinkThatIsNotReadIsNamedWithTheReason) {
    const Folder folder;
    // The picture does lie beside the document, so its link is refused for its kind and not
    // because nothing is found there.
    folder.Write(u"beacon.png", ReadText(SourcePath(u"examples/beacon.png")));
    const auto image = [](const std::string& link) {
        return "<image width='10' height='10' href='" + link + "'/>";
    };
    std::string many;
    // Ten different links: the first eight, p0 to p7, are named, while p8 and p9 fall into the
    // last line, which counts 2 images.
    for (int i = 0; i < 10; ++i) many += image("p" + std::to_string(i) + ".png");
    const std::string why = " left out, since only data, http and https links are read";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {image("beacon.png"), {"1 image linked to beacon.png" + why}},
        {image("beacon.png") + image("file:///etc/hostname") + image("beacon.png"),
         {"2 images linked to beacon.png" + why, "1 image linked to file:///etc/hostname" + why}},
        {image("ftp://example.org/" + std::string(200, 'a')),
         {"1 image linked to ftp://example.org/" + std::string(102, 'a') + "\u2026" + why}},
        {many,
         {"1 image linked to p0.png" + why, "1 image linked to p1.png" + why,
          "1 image linked to p2.png" + why, "1 image linked to p3.png" + why,
          "1 image linked to p4.png" + why, "1 image linked to p5.png" + why,
          "1 image linked to p6.png" + why, "1 image linked to p7.png" + why,
          "2 images linked to another file or address" + why}},
    };
    for (const auto& [content, lines] : cases) {
        const String input =
            folder.Write(u"link.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' height='5'/>" +
                                          content + "</svg>");
        const ProgramResult run = RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string expected;
        for (const std::string& line : lines) expected += "warning: " + ToUtf8(input) + ": " + line + "\n";
        EXPECT_EQ(run.errors, expected);
    }
}

// The quick font lookup follows the files and folders that the font configuration includes, as the library
// does, and keeps out the fonts that any of them rejects; past its bounds the whole configuration decides.
TEST(SvgMarkerTest, AFontThatTheFontConfigurationRejectsIsNotUsed) {
    const Folder folder;
    const std::string fonts = NativePath(SourcePath(u"tests/support/fonts"));
    const std::string base = NativePath(folder.Path(u""));
    // Converts one line of text under a font configuration made of the test fonts and the given
    // selection, and returns the family that the marker's text symbol names. FONTCONFIG_FILE
    // points to the configuration written here. HOME and XDG_CONFIG_HOME lie in the folder of the
    // test, so includes that start from either of them find the files written below.
    const auto family = [&](const std::string& selection) {
        const String configuration =
            folder.Write(u"fonts.conf", "<fontconfig><dir>" + fonts + "</dir>" + selection + "</fontconfig>");
        const String out = folder.Path(u"m.json");
        const ProgramResult converted =
            RunProgram({u"marker",
                        folder.Write(u"text.svg",
                                     "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                                     "<text x='10' y='40' font-family='Noto Sans'>Text</text></svg>"),
                        u"--out", out},
                       {.environment = {"HOME=" + base, "XDG_CONFIG_HOME=" + base + "/config",
                                        "FONTCONFIG_FILE=" + NativePath(configuration)}});
        EXPECT_EQ(converted.status, 0) << converted.errors;
        // Relies on the text being the marker's first graphic; the document holds nothing else.
        return Query<ICIMTextSymbol>(
                   Query<ICIMVectorMarker>(FromJson(ReadText(out)))->MarkerGraphics()->Item(0)->Symbol())
            ->FontFamilyName();
    };
    const std::string rejection =
        "<selectfont><rejectfont><glob>*/NotoSans-*</glob></rejectfont></selectfont>";
    const auto file = [](const std::string& content) { return "<fontconfig>" + content + "</fontconfig>"; };
    const auto include = [&](const std::string& name) {
        return "<include>" + base + "/" + name + "</include>";
    };
    // the rules of a file that the configuration includes, directly or through others, are followed; those
    // of a folder are in its files whose names begin with a digit and end in .conf
    folder.Write(u"rejecting.conf", file(rejection));
    folder.Write(u"conf.d/10-rejecting.conf", file(rejection));
    // Neither rejecting file in other.d may take effect: the first does not begin with a digit,
    // the second ends in .off. The plain one is followed but rejects nothing, so Noto Sans stays
    // allowed.
    folder.Write(u"other.d/rejecting.conf", file(rejection));
    folder.Write(u"other.d/20-rejecting.conf.off", file(rejection));
    folder.Write(u"other.d/30-plain.conf", file("<alias><family>A</family></alias>"));
    // Reached with the prefix xdg, which starts from XDG_CONFIG_HOME, the config folder here.
    folder.Write(u"config/fontconfig/rejecting.conf", file(rejection));
    folder.Write(u"outer.conf", file(include("conf.d")));
    // Includes itself before it rejects, so the circle has to be noticed and the rule after it
    // still read. ping.conf and pong.conf below do the same across two files.
    folder.Write(u"self.conf", file(include("self.conf") + rejection));
    // deep0.conf to deep39.conf each include only the next, so the rule in deep40.conf lies forty
    // steps below deep0.conf.
    for (int level = 0; level < 40; ++level)
        folder.Write(FromUtf8("deep" + std::to_string(level) + ".conf"),
                     file(include("deep" + std::to_string(level + 1) + ".conf")));
    folder.Write(u"deep40.conf", file(rejection));
    folder.Write(u"ping.conf", file(include("pong.conf")));
    folder.Write(u"pong.conf", file(include("ping.conf") + rejection));
    // more files than are followed quickly, the one that rejects read last
    for (int number = 0; number < 1'100; ++number)
        folder.Write(FromUtf8("many.d/10-" + std::to_string(number) + ".conf"),
                     file("<alias><family>A</family></alias>"));
    // In sorted order 99 comes after 10, so 1,100 harmless files stand before this one.
    folder.Write(u"many.d/99-rejecting.conf", file(rejection));
    // True means that Noto Sans is still used. The first row is the control: without a selection
    // the font is found, so a false further down comes from the rejection. The tilde stands for
    // HOME, which makes that row read the rejecting.conf at the top of the test's folder.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {rejection, false},
        {include("rejecting.conf"), false},
        {include("conf.d"), false},
        {include("other.d"), true},
        {"<include ignore_missing='yes'>" + base + "/missing.conf</include>", true},
        {"<include prefix='xdg'>fontconfig/rejecting.conf</include>", false},
        {"<include>~/rejecting.conf</include>", false},
        {include("outer.conf"), false},
        {include("self.conf"), false},
        {include("ping.conf"), false},
        {include("many.d"), false},
        // past the levels that are followed quickly, the whole configuration is read
        {include("deep0.conf"), false},
    };
    for (const auto& [selection, allowed] : cases) {
        SCOPED_TRACE(selection);
        EXPECT_EQ(family(selection) == u"Noto Sans", allowed);
    }
}

// A picture that the budget of the command refuses is one fault, said on one counted line that names what was
// left out and why.
TEST(SvgMarkerTest, APictureBeyondTheBudgetIsOneWarning) {
    using namespace std::string_literals;
    const Folder folder;
    // 35 bytes of a GIF whose screen claims 11,585 pixels square.
    const std::string gif =
        EncodeBase64(AsBytes("GIF89aA-A-\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\1\0\1\0\0\2\2\x44\1\0;"s));
    // The GIF literal carries the s suffix because it contains zero bytes, at the first of which a
    // plain literal would end. The size it claims, 11,585 by 11,585, is about 134 million pixels,
    // and the first case shows that one such picture is enough for the warning.
    const std::string image =
        "<image width='10' height='10' xlink:href='data:image/gif;base64," + gif + "'/>";
    const std::string start =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
        "<rect width='5' height='5'/>";
    const std::string budget =
        ": some pictures were not read, since together they pass the budget of one command";
    // PATH stands for the path of the input, which is known only once the file is written. Two
    // equal images give one line, with the reason once at its end.
    const std::pair<std::string, std::string> cases[] = {
        {image, "1 image that cannot be had left out" + budget},
        {image + image, "2 images that cannot be had left out" + budget},
        {image + "<rect width='1' height='1' mask='url(#m)'/>",
         "1 image that cannot be had left out" + budget + "\nwarning: PATH: 1 mask left out"},
    };
    for (const auto& [content, lines] : cases) {
        const String input = folder.Write(u"a.svg", start + content + "</svg>");
        const ProgramResult run = RunProgram({u"marker", input, u"--out", folder.Path(u"m.json")});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::string expected = "warning: " + ToUtf8(input) + ": " + lines + "\n";
        for (size_t at; (at = expected.find("PATH")) != std::string::npos;)
            expected.replace(at, 4, ToUtf8(input));
        EXPECT_EQ(run.errors, expected);
        // Each warning is one line, so the line breaks give the number in the summary: the two
        // images make 1 warning, the image and the mask 2 warnings.
        const size_t count = std::ranges::count(expected, '\n');
        EXPECT_THAT(run.output, testing::EndsWith("; 0 errors, " + std::to_string(count) +
                                                  (count == 1 ? " warning\n" : " warnings\n")));
    }
}

// A marker without graphics would draw nothing where the picture drew something.
TEST(SvgMarkerTest, APictureOfWhichNothingComesOutFailsAndLeavesTheOutputAlone) {
    const Folder folder;
    const String out = folder.Write(u"m.json", "earlier");
    // The gradient is the only paint of the only shape, so without it nothing is left to draw. The
    // second document is empty from the start and has nothing to list as left out.
    const std::pair<std::string, std::string> cases[] = {
        {"<linearGradient id='g'><stop/><stop offset='1'/></linearGradient><rect width='9' height='9' "
         "fill='url(#g)'/>",
         "a.svg: nothing in it can be drawn; left out: 1 gradient\n"},
        {"", "a.svg: nothing in it can be drawn\n"},
    };
    for (const auto& [content, message] : cases) {
        const String input =
            folder.Write(u"a.svg", "<svg xmlns='http://www.w3.org/2000/svg'>" + content + "</svg>");
        const ProgramResult refused = RunProgram({u"marker", input, u"--out", out});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.errors.ends_with(message)) << refused.errors;
        // What was left out is named in the error itself, so no separate warning comes with it.
        EXPECT_EQ(std::ranges::count(refused.errors, '\n'), 1) << refused.errors;
        EXPECT_EQ(ReadText(out), "earlier");
    }
    const ProgramResult fresh =
        RunProgram({u"marker", folder.Write(u"b.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"), u"--out",
                    folder.Path(u"new.json")});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_FALSE(FileExists(folder.Path(u"new.json")));
}

// A large document shows how much of it has been read, after a count of bytes rather than a time, so that it
// is the same on every machine; nothing is shown when standard error is a file.
TEST(SvgMarkerTest, ALargeDocumentShowsItsProgressOnATerminal) {
    const Folder folder;
    const std::string square = "<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height='10'/>";
    // The XML comment adds size and draws nothing. 6 << 20 is 6,291,456 bytes, exactly 6 MiB, and
    // the markup around it is too short to change the 6.0 that is shown.
    const String large =
        folder.Write(u"large.svg", square + "<!--" + std::string(6 << 20, 'x') + "--></svg>");
    const String out = folder.Path(u"m.json");

    // Each update starts with a carriage return and ends with the sequence that clears the rest of
    // the line, so it replaces the one before it on the terminal.
    const ProgramResult shown = RunProgram({u"marker", large, u"--out", out}, {.terminal = true});
    EXPECT_EQ(shown.status, 0);
    EXPECT_THAT(shown.errors, testing::AllOf(testing::HasSubstr("\rlarge.svg: read "),
                                             testing::HasSubstr(" of 6.0 MiB\x1B[K")));
    // The last thing written clears the line, so no progress stays on the terminal after the
    // command ends.
    EXPECT_TRUE(shown.errors.ends_with("\r\x1B[K")) << shown.errors;
    EXPECT_EQ(shown.output, "wrote " + ToUtf8(out) + "; 0 errors, 0 warnings\n");
    const ProgramResult plain = RunProgram({u"marker", large, u"--out", out});
    EXPECT_EQ(plain.errors, "");
    EXPECT_EQ(plain.output, shown.output);
}

}  // namespace
}  // namespace test
