/*
 * Reads and writes OLE2 compound files through libgsf. Opening a file keeps its root storage, from
 * which single streams are read by name. Writing creates a new container, first copies the entries
 * of an optional source into it, then adds the given stream. Outputs are closed from the inside
 * out, children before their container, and a failed close counts as a failed write. Reading
 * reports failure as an empty optional, writing by throwing WriteError.
 */
#include "app/export/CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vialdex::ole {

namespace {

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// Owns one GObject reference and gives it back on every way out, including a throw.
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

// Needs no null check, since unique_ptr does not call its deleter for a null pointer.
struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// The header keeps the root as a plain pointer so that its users need no libgsf headers.
GsfInfile *asInfile(void *root) { return static_cast<GsfInfile *>(root); }

// Streams have no children; storages have zero or more.
bool isStorage(GsfInput *entry)
{
    // The type alone does not decide: libgsf hands out streams of a compound file as GsfInfile
    // too, with a child count of -1.
    return GSF_IS_INFILE(entry) && gsf_infile_num_children(GSF_INFILE(entry)) >= 0;
}

// The error belongs to the output and must not be freed here. The fallback has to be marked for
// translation by the caller, as it is looked up at run time.
QString errorText(GsfOutput *output, const char *fallback)
{
    const GError *error = gsf_output_error(output);
    return error ? QString::fromUtf8(error->message) : QCoreApplication::translate("vialdex::CompoundFile", fallback);
}

// Buffered data and the container's directory are written only on closing, so a full disk may show
// up here first.
void closeOrThrow(GsfOutput *output)
{
    if (!gsf_output_close(output))
        throw WriteError(
            errorText(output, QT_TRANSLATE_NOOP("vialdex::CompoundFile", "the file could not be written")));
}

// The class identifier is stored with the storage, not in a stream, so copying the entries alone
// would lose it.
void copyClassId(GsfInfile *from, GsfOutfile *to)
{
    guint8 classId[16];
    if (GSF_IS_INFILE_MSOLE(from) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(from), classId))
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(to), classId);
}

// Copies one storage level and calls itself for the storages inside. The skipped name counts only
// at the level of the first call, so a stream of that name within an embedded object is kept.
void copyEntries(GsfInfile *from, GsfOutfile *to, const QString &skipped)
{
    copyClassId(from, to);
    const int count = gsf_infile_num_children(from);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(gsf_infile_name_by_index(from, i));
        if (name.compare(skipped, Qt::CaseInsensitive) == 0)
            continue;
        Ref<GsfInput> entry(gsf_infile_child_by_index(from, i));
        if (!entry)
            throw WriteError(QCoreApplication::translate("vialdex::CompoundFile",
                                                         "the part \"%1\" of the workbook could not be read")
                                 .arg(name));
        const bool storage = isStorage(entry.get());
        Ref<GsfOutput> copy(gsf_outfile_new_child(to, gsf_infile_name_by_index(from, i), storage));
        if (!copy)
            throw WriteError(
                QCoreApplication::translate("vialdex::CompoundFile", "the part \"%1\" could not be copied").arg(name));
        if (storage)
            copyEntries(GSF_INFILE(entry.get()), GSF_OUTFILE(copy.get()), QString());
        else if (!gsf_input_copy(entry.get(), copy.get()))
            throw WriteError(
                errorText(copy.get(), QT_TRANSLATE_NOOP("vialdex::CompoundFile", "the workbook could not be copied")));
        // For a storage this comes after the recursion has closed all its children.
        closeOrThrow(copy.get());
    }
}

} // namespace

std::optional<CompoundFile> CompoundFile::open(const QString &path)
{
    initialiseOnce();
    GError *rawError = nullptr;
    Ref<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &rawError));
    std::unique_ptr<GError, ErrorFree> inputError(rawError);
    if (!input)
        return std::nullopt;
    // GLib expects the error pointer to be null before each call that may set it.
    rawError = nullptr;
    // The root holds its own reference to the input, so the local one may go at the end of this
    // function.
    GsfInfile *root = gsf_infile_msole_new(input.get(), &rawError);
    std::unique_ptr<GError, ErrorFree> rootError(rawError);
    if (!root)
        return std::nullopt;
    return CompoundFile(root);
}

// Takes over the reference and clears the other pointer, so that only one destructor releases it.
// The moved-from object can only be destroyed.
CompoundFile::CompoundFile(CompoundFile &&other) noexcept : m_root(other.m_root)
{
    other.m_root = nullptr;
}

CompoundFile::~CompoundFile()
{
    if (m_root)
        g_object_unref(m_root);
}

// Goes through the children by index because the comparison ignores case. The first match decides:
// if it is a storage or cannot be read, the result is empty.
std::optional<QByteArray> CompoundFile::stream(const QString &name) const
{
    GsfInfile *root = asInfile(m_root);
    const int count = gsf_infile_num_children(root);
    for (int i = 0; i < count; ++i) {
        if (QString::fromUtf8(gsf_infile_name_by_index(root, i)).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        Ref<GsfInput> entry(gsf_infile_child_by_index(root, i));
        if (!entry || isStorage(entry.get()))
            return std::nullopt;
        const gsf_off_t size = gsf_input_size(entry.get());
        QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
        // A stream of zero bytes skips the read and returns an empty array, which callers can tell
        // from a missing stream.
        if (size > 0
            && !gsf_input_read(entry.get(), static_cast<size_t>(size), reinterpret_cast<guint8 *>(bytes.data())))
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

void writeCompoundFile(const QString &path, const QString &streamName, const QByteArray &stream,
                       const CompoundFile *source)
{
    initialiseOnce();
    // Opening with "wb" empties the file at once, while the source is still read during copying.
    // The path must therefore not be the source's own file.
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        throw WriteError(QString::fromLocal8Bit(std::strerror(errno)));
    // The sink owns the file from here on and closes it.
    Ref<GsfOutput> sink(gsf_output_stdio_new_FILE(QFile::encodeName(path).constData(), file, FALSE));
    // Without a sink nothing has taken over the file, so it is closed here.
    if (!sink) {
        std::fclose(file);
        throw WriteError(QCoreApplication::translate("vialdex::CompoundFile", "the file could not be written"));
    }
    Ref<GsfOutfile> container(gsf_outfile_msole_new(sink.get()));
    // Leaves out the source's stream of this name, so the container does not end up with two.
    if (source)
        copyEntries(asInfile(source->m_root), container.get(), streamName);

    Ref<GsfOutput> workbook(gsf_outfile_new_child(container.get(), streamName.toUtf8().constData(), FALSE));
    if (!workbook
        || !gsf_output_write(workbook.get(), static_cast<size_t>(stream.size()),
                             reinterpret_cast<const guint8 *>(stream.constData())))
        throw WriteError(
            workbook ? errorText(workbook.get(),
                                 QT_TRANSLATE_NOOP("vialdex::CompoundFile", "the workbook could not be written"))
                     : QCoreApplication::translate("vialdex::CompoundFile", "the workbook could not be written"));
    // The stream has to be closed before the container, which writes its directory when it is
    // closed.
    closeOrThrow(workbook.get());
    closeOrThrow(GSF_OUTPUT(container.get()));
    // Closing the container normally closes the sink with it.
    if (!gsf_output_is_closed(sink.get()))
        closeOrThrow(sink.get());
}

} // namespace vialdex::ole
