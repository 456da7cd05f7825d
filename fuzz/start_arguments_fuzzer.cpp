// The start-up argument filter on any command line (the input's NUL-separated pieces are the
// arguments): every argument becomes one text, UTF-8 ones unchanged and the others a file link
// that keeps their bytes; the media kept are some of them, in order.

#include "fuzz_scratch.h"
#include "instance_record.h"
#include "start_arguments.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A folder holding a few names the filter should keep.
    static const QString folder = [] {
        const QString f = fuzz::scratchFolder();
        for (const char *name : {"a.mkv", "b c.mp3", "-x"})
            QFile(f + u'/' + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
        return f;
    }();

    std::vector<std::string> args{"kavro_player"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    args.push_back(current);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const QStringList list = StartArguments::fromArgv(int(args.size()), argv.data(), folder);
    if (list.size() != qsizetype(args.size()) - 1)
        abort();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string &arg = args[std::size_t(i) + 1];
        const std::string text = list[i].toStdString();
        if (instance::isUtf8(arg) ? text != arg : !text.starts_with("file:///"))
            abort();
    }
    (void)StartArguments::hasUnregister(list);
    const QStringList media = StartArguments::mediaArguments(list, folder);
    qsizetype from = 0;
    for (const QString &m : media) {
        from = list.indexOf(m, from);
        if (from < 0)
            abort();
        ++from;
    }
    return 0;
}
