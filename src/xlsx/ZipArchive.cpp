/*
 * Packs the collected entries into a zip archive in memory through libzip and returns its bytes.
 * Entries to be compressed are deflated here and handed over through a callback source; the others
 * go in as plain buffers and are stored. libzip reads the sources only when the archive is closed,
 * so the entries must stay unchanged until then. Afterwards the result is read back from the
 * buffer source, which outlives the archive. A failure on the way ends the write with a message
 * and an empty array.
 */
#include "xlsx/ZipArchive.h"

#include "xlsx/Deflater.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace xlsx {

namespace {
struct SourceFree
{
    // Drops one reference; the source goes away with its last one.
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};

// An entry whose data is deflated already: libzip copies it into the archive
// as it is, with the size and CRC given here.
struct Deflated
{
    QByteArray data;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    qsizetype pos = 0;
    zip_error_t error;
};

// libzip calls this with one command at a time. The userdata is a heap-allocated Deflated that
// belongs to the source, and the FREE command deletes it.
zip_int64_t deflatedSource(void *userdata, void *buf, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *d = static_cast<Deflated *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Reading starts from the front at each open.
        d->pos = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // With 1000 bytes left and a len of 600, the calls return 600, 400 and then 0, which tells
        // libzip that the data has ended.
        const qsizetype n = qsizetype(std::min<zip_uint64_t>(len, zip_uint64_t(d->data.size() - d->pos)));
        std::memcpy(buf, d->data.constData() + d->pos, size_t(n));
        d->pos += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(buf);
        zip_stat_init(st);
        st->size = d->size;
        st->comp_size = zip_uint64_t(d->data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = d->crc;
        // libzip looks only at fields whose bit is set. The method given here matches the deflate
        // the entry asks for by default, which is why the data is copied and not compressed again.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&d->error, buf, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&d->error);
        delete d;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&d->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

QString libzipError(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// 2000-01-01 12:00 local time: a fixed stamp inside the DOS date range.
time_t fixedTime()
{
    // tm_year counts from 1900, and -1 lets mktime() work out daylight saving. libzip turns the
    // stamp back into local time for the DOS fields, so the time zone does not change the bytes.
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
} // namespace

void ZipArchive::add(const QString &name, const QByteArray &data, bool compress)
{
    m_entries.append({name.toUtf8(), data, compress});
}

QByteArray ZipArchive::write()
{
    m_error.clear();
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        m_error = QStringLiteral("zip: ") + libzipError(&error);
        zip_error_fini(&error);
        return {};
    }
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive)
        m_error = QStringLiteral("zip: ") + libzipError(&error);
    zip_error_fini(&error);
    if (!archive)
        return {};
    // Opening took over the reference held so far. This second one is what the unique_ptr drops,
    // and it keeps the buffer readable after zip_close().
    zip_source_keep(buffer.get()); // the archive releases its reference on close
    // The reason arrives as a QString, already copied, because the text from zip_strerror()
    // belongs to the archive discarded here.
    const auto failWith = [&](const QString &why) {
        m_error = QStringLiteral("zip: ") + why;
        zip_discard(archive);
        return QByteArray();
    };

    // The parts are deflated here with one compression state for all of them
    // (libzip would set up a new one per entry), kept for the thread's later
    // packages so each export does not fault a fresh half megabyte in.
    thread_local Deflater deflater;
    const time_t stamp = fixedTime();
    for (const auto &[name, data, compress] : std::as_const(m_entries)) {
        zip_source_t *src = nullptr;
        if (compress) {
            auto deflated = deflater.compress(data);
            if (!deflated)
                return failWith(deflater.errorString());
            // Size and CRC describe the data before compression, as the zip format wants them.
            auto *d = new Deflated{std::move(*deflated), zip_uint64_t(data.size()), Deflater::crc32(data), 0, {}};
            zip_error_init(&d->error);
            src = zip_source_function(archive, deflatedSource, d);
            // Without a source nothing will ever send the FREE command, so the struct is released
            // by hand.
            if (!src) {
                zip_error_fini(&d->error);
                delete d;
            }
        } else {
            // The final 0 means libzip neither copies nor frees the bytes; m_entries keeps them
            // alive until the archive is closed.
            src = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        }
        const zip_int64_t index = src ? zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add() takes over the source only when it succeeds.
        if (index < 0) {
            if (src)
                zip_source_free(src);
            return failWith(QString::fromLocal8Bit(zip_strerror(archive)));
        }
        if (!compress)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, zip_uint64_t(index), stamp, 0);
    }
    // A failed close leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) < 0)
        return failWith(QString::fromLocal8Bit(zip_strerror(archive)));

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.get(), &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) < 0) {
        m_error = QStringLiteral("zip: cannot read the archive back from memory");
        return {};
    }
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), out.data(), st.size);
    zip_source_close(buffer.get());
    // A short read counts as a failure, since the rest of the array would be uninitialized.
    if (read < 0 || zip_uint64_t(read) != st.size) {
        m_error = QStringLiteral("zip: cannot read the archive back from memory");
        return {};
    }
    return out;
}

} // namespace xlsx
