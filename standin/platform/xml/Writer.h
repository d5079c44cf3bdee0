#pragma once

#include "com/Stream.h"

struct _xmlTextWriter;

namespace xml {

// Writes UTF-8 markup to a stream, which is complete whenever no element is open. A name that is no XML name
// is E_INVALIDARG; a character that XML cannot hold becomes U+FFFD.
class Writer {
public:
    explicit Writer(IStream* stream);
    Writer(const Writer&) = delete;
    ~Writer();

    HRESULT StartElement(TextView name);
    HRESULT WriteAttribute(TextView name, TextView value);
    HRESULT WriteText(TextView text);
    HRESULT EndElement();

private:
    HRESULT Finish(int written);

    Ref<IStream> m_stream;
    _xmlTextWriter* m_writer;
    int m_depth = 0;
};

}  // namespace xml
