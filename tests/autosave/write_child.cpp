// Writes files with the product's safe replace until it is killed, for the test that kills it.
// Usage: tq_write_child <folder> <first generation> <files>
// Generation g rewrites each of the files in turn (named "file_<n>.txt"), each time with the
// document write_child_document describes (256 KiB to 1 MiB); after each
// completed replace it writes "<n> <g>\n" to its standard output. It stops only when killed, or
// with exit code 2 when a write fails.
#include "WriteChildDocument.h"

#include "platform/SafeFile.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    const juce::File folder(juce::String::fromUTF8(argv[1]));
    const long long first = std::atoll(argv[2]);
    const int files = std::atoi(argv[3]);
    if (!folder.isDirectory() || first < 1 || files < 1)
        return 1;

    // Each file's documents differ only in their first line: made once, that line is then written
    // over, so that the child's time goes into its writes.
    std::vector<std::array<std::string, 8>> documents((size_t)files);
    for (int n = 0; n < files; ++n)
        for (long long generation = first; generation < first + 8; ++generation)
            documents[(size_t)n][tq_test::write_child_body(n, generation)] =
                tq_test::write_child_document(n, generation);
    for (long long generation = first;; ++generation)
        for (int n = 0; n < files; ++n)
        {
            auto& text = documents[(size_t)n][tq_test::write_child_body(n, generation)];
            text.replace(0, 40, tq_test::write_child_header(n, generation));
            if (!qvr_platform::replace_file(tq_test::write_child_file(folder, n), text.data(), text.size()))
                return 2;
            const auto line = std::to_string(n) + " " + std::to_string(generation) + "\n";
            if (::write(STDOUT_FILENO, line.data(), line.size()) != (ssize_t)line.size())
                return 2;
        }
}
