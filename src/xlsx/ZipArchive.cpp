#include "xlsx/ZipArchive.h"

#include <zip.h>

#include <ctime>
#include <memory>

namespace xlsx {

namespace {
struct SourceFree
{
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};

QString libzipError(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// 2000-01-01 12:00 local time: a fixed stamp inside the DOS date range.
time_t fixedTime()
{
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
    if (!archive) {
        m_error = QStringLiteral("zip: ") + libzipError(&error);
        zip_error_fini(&error);
        return {};
    }
    zip_source_keep(buffer.get()); // the archive releases its reference on close

    const time_t stamp = fixedTime();
    for (const auto &[name, data, compress] : std::as_const(m_entries)) {
        zip_source_t *src = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            m_error = QStringLiteral("zip: ") + QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            zip_error_fini(&error);
            return {};
        }
        zip_set_file_compression(archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 6 : 0);
        zip_file_set_mtime(archive, zip_uint64_t(index), stamp, 0);
    }
    if (zip_close(archive) < 0) {
        m_error = QStringLiteral("zip: ") + QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        zip_error_fini(&error);
        return {};
    }
    zip_error_fini(&error);

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.get(), &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) < 0) {
        m_error = QStringLiteral("zip: cannot read the archive back from memory");
        return {};
    }
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), out.data(), st.size);
    zip_source_close(buffer.get());
    if (read < 0 || zip_uint64_t(read) != st.size) {
        m_error = QStringLiteral("zip: cannot read the archive back from memory");
        return {};
    }
    return out;
}

} // namespace xlsx
