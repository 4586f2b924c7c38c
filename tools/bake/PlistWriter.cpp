/*
 * Builds an XML property list as text in memory and writes it to disk in one go. Each call appends
 * one element at the current nesting depth and returns the writer, so calls can be chained. The
 * depth counter drives the indentation and lets the final save refuse a document whose containers
 * are not all closed.
 */
#include "PlistWriter.h"

#include <fstream>
#include <iomanip>
#include <stdexcept>

namespace {

// Works one character at a time on the input, so the ampersand of an inserted entity is not
// escaped again. UTF-8 text passes through unchanged, since its multi-byte sequences contain none
// of these four characters.
std::string escape(const std::string& text) {
    std::string result;
    for (char ch : text) {
        switch (ch) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += ch;
        }
    }
    return result;
}

}  // namespace

PlistWriter::PlistWriter() {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         << "<plist version=\"1.0\">\n";
}

void PlistWriter::indent() {
    for (int i = 0; i < depth_; ++i) out_ << "  ";
}

PlistWriter& PlistWriter::key(const std::string& name) {
    indent();
    out_ << "<key>" << escape(name) << "</key>\n";
    return *this;
}

PlistWriter& PlistWriter::string(const std::string& value) {
    indent();
    out_ << "<string>" << escape(value) << "</string>\n";
    return *this;
}

PlistWriter& PlistWriter::integer(long long value) {
    indent();
    out_ << "<integer>" << value << "</integer>\n";
    return *this;
}

PlistWriter& PlistWriter::real(double value) {
    indent();
    // A stream of its own keeps the precision setting out of out_.
    std::ostringstream number;
    number << std::setprecision(6) << value;
    std::string text = number.str();
    // Marks whole numbers as reals: 200 becomes 200.0, while 0.5 and 1e+06 stay as they are. Six
    // significant digits are kept, so 1234567 is written as 1.23457e+06.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    out_ << "<real>" << text << "</real>\n";
    return *this;
}

PlistWriter& PlistWriter::beginDict() {
    indent();
    out_ << "<dict>\n";
    ++depth_;
    return *this;
}

PlistWriter& PlistWriter::endDict() {
    // Lowered before indenting, so the closing tag lines up with its opening tag.
    --depth_;
    indent();
    out_ << "</dict>\n";
    return *this;
}

PlistWriter& PlistWriter::beginArray() {
    indent();
    out_ << "<array>\n";
    ++depth_;
    return *this;
}

PlistWriter& PlistWriter::endArray() {
    --depth_;
    indent();
    out_ << "</array>\n";
    return *this;
}

void PlistWriter::save(const std::filesystem::path& file) {
    // Checked before the file is opened, so an unbalanced document leaves an existing file
    // untouched.
    if (depth_ != 0) throw std::logic_error("unbalanced plist for " + file.string());
    out_ << "</plist>\n";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    stream << out_.str();
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}
