// output_code: schedules a finished listing and writes the binary program, its C array and the timing log.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"
#include "back_half_output.h"
#include "dependency_graph.h"
#include "exception_base.h"
#include "output_code_detail.h"
#include "write_code_files.h"
#include "xvu_back_half.h"

namespace
{
    const char *const compiler_version = "1.1";
    const char *const log_rule = "; *************************************** ";

    // The current time as ctime writes it, with its line end.
    std::string formatted_time()
    {
        const std::time_t now = std::time(nullptr);
        const char *text = std::ctime(&now);
        return text ? text : "\n";
    }

    void write_log_header(std::ostream &log, const char *output_name, const std::string &date, bool optimise)
    {
        log << log_rule << '\n'
            << "; Source File\t: " << output_name << '\n'
            << "; Compiler\t\t: version " << compiler_version << '\n'
            << "; Date\t\t\t: " << date << ";\n"
            << (optimise ? "; Optimized code with timings\n" : "; Non-optimized code with timings\n") << log_rule
            << "\n\n";
    }

    void write_c_array_header(std::ostream &c_array, const char *output_name, const std::string &date, bool optimise)
    {
        c_array << "/*************************************** \n"
                << "  Source File\t: " << output_name << '\n'
                << "  Compiler\t\t: version " << compiler_version << '\n'
                << "  Date\t\t\t: " << date << " \n"
                << (optimise ? "  Optimized code\n" : "  Non-optimized code\n")
                << "****************************************/\n\n";
    }

    // One code file: its name, its temporary beside it and the text that goes into it.
    struct code_file
    {
        const std::string *name;
        CYOLTOutputFile file;
        std::ostringstream text;
    };

    void report_write_failure(std::ostream &messages, const code_file &output)
    {
        messages << "error : could not write " << YOLTPrintableText(*output.name) << ": "
                 << YOLTSaveFailureText(output.file.Error()) << '\n';
    }
}

code_file_names derive_code_file_names(const std::string &output_name, bool optimise)
{
    const size_t separator = output_name.find_last_of("/\\");
    const size_t component = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = output_name.rfind('.');

    code_file_names names;
    names.stem = dot != std::string::npos && dot >= component ? output_name.substr(0, dot) : output_name;
    names.base_name = names.stem.substr(component);
    names.binary = names.stem + ".bin";
    names.c_array = names.stem + ".h";
    names.log = names.stem + (optimise ? "_opt.log" : "_noopt.log");
    return names;
}

bool is_identifier_tail(const std::string &base_name)
{
    for (char c : base_name)
    {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

namespace
{
    // The return value for code files that could not be written.
    const int output_code_not_written = 2;
}

int output_code(const char *output_name, int options, const instruction_listing *listing, uint32_t code_flags,
                uint32_t compatibility_version, uint32_t binding_count, const BindingTAG *bindings,
                const uint32_t *section_flags)
{
    std::ostream &messages = back_half_output();
    if (!output_name || !listing || !section_flags || (binding_count != 0 && !bindings))
    {
        messages << "error : output_code needs an output name, a listing, its bindings and section flags\n";
        return 1;
    }
    const bool timing_log = (options & output_option_timing_log) != 0;
    const bool optimise = (options & output_option_optimise) != 0;
    const bool lite = (options & output_option_lite) != 0;
    const code_file_names names = derive_code_file_names(output_name, optimise);

    // Each file goes to a temporary beside it; no file replaces its target before all are written whole,
    // so a failure leaves every earlier file as it was (the temporaries go with the objects).
    code_file outputs[3];
    outputs[0].name = &names.binary;
    outputs[1].name = &names.c_array;
    outputs[2].name = &names.log;
    const int num_outputs = timing_log ? 3 : 2;
    for (int i = 0; i < num_outputs; ++i)
        if (!outputs[i].file.Open(outputs[i].name->c_str()))
        {
            report_write_failure(messages, outputs[i]);
            return output_code_not_written;
        }
    std::ostringstream &binary = outputs[0].text;
    std::ostringstream &c_array = outputs[1].text;
    std::ostringstream &log = outputs[2].text;
    const std::string date = formatted_time();
    if (timing_log)
        write_log_header(log, output_name, date, optimise);
    messages << "Compiling " << YOLTPrintableText(output_name) << " ...\n\n";
    if (!is_identifier_tail(names.base_name))
        messages << "warning : xvu_" << YOLTPrintableText(names.base_name) << " is not a valid C identifier\n";

    try
    {
        // Schedule, then encode and write.
        instruction_listing scheduled;
        {
            dependency_graph graph(*listing, optimise, timing_log ? &log : nullptr);
            graph.schedule_instructions(scheduled);
        }
        write_c_array_header(c_array, output_name, date, optimise);
        write_code_files(c_array, binary, names.base_name, scheduled, code_flags, compatibility_version, binding_count,
                         bindings, lite, section_flags);
    }
    catch (const exception_base &error)
    {
        error.write_message(messages);
        messages << '\n';
        return 1;
    }
    catch (const std::exception &error)
    {
        messages << "error : " << error.what() << '\n';
        return 1;
    }

    // All files written and closed first, then all put in place.
    for (int i = 0; i < num_outputs; ++i)
    {
        const std::string bytes = outputs[i].text.str();
        if (!outputs[i].file.Write(bytes.data(), bytes.size()) || !outputs[i].file.Finish())
        {
            report_write_failure(messages, outputs[i]);
            return output_code_not_written;
        }
    }
    // Then all put in place together, under the save lock of their folder, so that compilers run side by side to
    // one output name leave the files of one run: every target gets its new file, or each keeps its old one (a
    // target written in place, such as a hard-linked one, included).
    CYOLTOutputFile *files[] = {&outputs[0].file, &outputs[1].file, &outputs[2].file};
    if (!CYOLTOutputFile::CommitTogether(files, size_t(num_outputs)))
    {
        for (int i = 0; i < num_outputs; ++i)
            if (outputs[i].file.Error() != 0)
                report_write_failure(messages, outputs[i]);
        return output_code_not_written;
    }
    return 0;
}
