/*
 * Builds an enhanced metafile in memory: Add appends records, and File puts the header before them
 * and an end record after them.
 */
#include "support/Emf.h"

namespace test {

Emf::Emf(const std::vector<Record>& records)
    : header{.iType = 1,
             .nSize = sizeof header,
             .rclBounds = {0, 0, 99, 49},
             .rclFrame = {0, 0, 2540, 1270},
             .dSignature = 0x464D4520,
             .nVersion = 0x10000,
             .nHandles = 8,
             .szlDevice = {1000, 500},
             .szlMillimeters = {254, 127},
             .szlMicrometers = {254000, 127000}} {
    for (const Record& record : records) Add(record);
}

Emf& Emf::Add(const Record& record) {
    AppendValue(m_records, record.front());
    // The size in bytes counts the type, the fields and this size itself: a type with two fields
    // gives 4 * (3 + 1) = 16.
    AppendValue(m_records, static_cast<uint32_t>(4 * (record.size() + 1)));
    for (const EmfField field : std::span(record).subspan(1)) AppendValue(m_records, field);
    return *this;
}

Bytes Emf::File() const {
    Bytes file;
    AppendValue(file, header);
    // A changed nSize takes effect here, padding the header with zeros or cutting it short.
    file.resize(header.nSize);
    // Added to a copy, so File can be called again and more records can follow. The last field
    // repeats the record's size, 4 * (4 + 1) = 20.
    AppendBytes(file, Emf(*this).Add({ENDOFFILE, 0, 16, 20}).m_records);
    return file;
}

}  // namespace test
