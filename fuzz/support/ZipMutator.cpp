/*
 * Mutates zip packages part by part with libzip. Unpack reads every part into a list of names and
 * bytes, Mutate alters one part's bytes with libFuzzer's own mutator, and Pack rebuilds the
 * archive from that list, which Mutate copies back into the input buffer. Mutate seeds its own
 * generator from libFuzzer's seed, so the branch taken and the part chosen follow from that seed.
 * Whenever a step fails or the result does not fit, it falls back to mutating the raw bytes.
 */
#include "ZipMutator.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <zip.h>

// Provided by libFuzzer: mutates size bytes in place, may grow them up to maxSize, and returns the
// new size.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct TPart {
    std::string Name;
    std::string Bytes;
};

// The parts of a package in their order; false when the bytes are no readable zip.
bool Unpack(const uint8_t* data, size_t size, std::vector<TPart>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_error_fini(&error);
    if (!source)
        return false;
    // On success the archive owns the source; only on failure must the source be freed here.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; ok && index < count; ++index) {
        zip_stat_t stat;
        zip_file_t* file = nullptr;
        // A part of unknown size or over 4 MiB (1 << 22 bytes) ends the unpacking, so the whole
        // input takes a raw mutation instead.
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            stat.size > (1u << 22) || !(file = zip_fopen_index(archive, zip_uint64_t(index), 0))) {
            ok = false;
            break;
        }
        TPart part{stat.name, std::string(size_t(stat.size), '\0')};
        ok = zip_fread(file, part.Bytes.data(), stat.size) == zip_int64_t(stat.size);
        zip_fclose(file);
        parts.push_back(std::move(part));
    }
    zip_discard(archive);
    return ok && !parts.empty();
}

// The parts packed again, stored without compression (the readers treat both alike) in the same order, so an
// OpenDocument mimetype stays first.
std::string Pack(const std::vector<TPart>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!target)
        return {};
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    if (!archive) {
        zip_source_free(target);
        return {};
    }
    // The archive owns target once it is open; this extra reference keeps the buffer alive after
    // zip_close so the packed bytes can still be read.
    zip_source_keep(target);
    for (const TPart& part : parts) {
        // The source points into part.Bytes with no copy, so parts must outlive zip_close, which
        // reads them.
        zip_source_t* data = zip_source_buffer(archive, part.Bytes.data(), part.Bytes.size(), 0);
        const zip_int64_t index = data ? zip_file_add(archive, part.Name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(data);
            zip_discard(archive);
            zip_source_free(target);
            return {};
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    std::string packed;
    if (zip_close(archive) == 0 && zip_source_open(target) == 0) {
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_source_read(target, buffer, sizeof buffer)) > 0)
            packed.append(buffer, size_t(got));
        zip_source_close(target);
    } else {
        zip_discard(archive);
    }
    zip_source_free(target);
    return packed;
}

} // namespace

size_t TZipMutator::Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    std::vector<TPart> parts;
    // One call in eight, or any input that is no readable zip, takes a plain byte mutation of the
    // whole archive.
    if (random() % 8 == 0 || !Unpack(data, size, parts))
        return LLVMFuzzerMutate(data, size, maxSize);
    // The XML parts hold what the readers parse; the others are mutated now and then.
    std::vector<size_t> xml;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].Name.size() > 4 && parts[i].Name.compare(parts[i].Name.size() - 4, 4, ".xml") == 0)
            xml.push_back(i);
    // When there is an XML part, three calls in four pick one of them; otherwise any part is
    // picked, XML parts included.
    const size_t chosen = !xml.empty() && random() % 4 != 0 ? xml[random() % xml.size()] : random() % parts.size();
    std::string& bytes = parts[chosen].Bytes;
    // Room for the part to grow: twice its size, at least 4096 bytes, so a 100-byte part may grow
    // to 4096 and a 10000-byte part to 20000.
    const size_t grown = std::max<size_t>(bytes.size() * 2, 4096);
    const size_t original = bytes.size();
    bytes.resize(grown);
    // Only the first original bytes are mutated; the part is then cut to the size the mutator
    // returns.
    bytes.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(bytes.data()), original, grown));
    const std::string packed = Pack(parts);
    if (packed.empty() || packed.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}
