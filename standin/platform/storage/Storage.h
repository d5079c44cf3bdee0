#pragma once

#include "com/Stream.h"

inline constexpr HRESULT STG_E_ACCESSDENIED = MakeResult(0x80030005);
inline constexpr HRESULT STG_E_INVALIDNAME = MakeResult(0x800300FC);
inline constexpr HRESULT STG_E_INVALIDHEADER = MakeResult(0x800300FB);

// The streams in the root of a compound file, whose names are matched without regard to case. Every storage
// is transacted: what is written stays in memory until Commit replaces the file as a whole.
struct IStorage : IUnknown {
    using Base = IUnknown;
    static constexpr IID kIID = MakeGuid("0000000B-0000-0000-C000-000000000046");

    // Positioned at its start. STG_E_FILENOTFOUND when there is none.
    virtual HRESULT OpenStream(TextView name, IStream** stream) = 0;

    // An empty stream, in place of any of that name. A name has 1 to 31 characters.
    virtual HRESULT CreateStream(TextView name, IStream** stream) = 0;

    virtual std::vector<String> StreamNames() = 0;

    // STG_E_ACCESSDENIED for a storage that was opened, not created.
    virtual HRESULT Commit() = 0;

    // Goes back to the last commit, or to what was opened; streams handed out since lead nowhere.
    virtual HRESULT Revert() = 0;
};

// Whether the bytes begin as a compound file does.
bool IsCompoundFile(ByteView content);

// A directory of more entries, streams and storages together, than this is not read: the cost of reading one
// grows with the square of its entries (16,000 took 4.4 s), and a document needs a few.
inline constexpr uint64_t kStorageEntries = 4096;

// For reading. STG_E_FILENOTFOUND, STG_E_INVALIDHEADER for another kind of file, STG_E_READFAULT for a
// damaged one, E_BOUNDS for one whose directory has room for more than kStorageEntries entries.
HRESULT StgOpenStorage(TextView path, IStorage** storage);

// An empty storage; a file at the path stays as it is until the first commit. STG_E_FILENOTFOUND without the
// folder.
HRESULT StgCreateDocfile(TextView path, IStorage** storage);
