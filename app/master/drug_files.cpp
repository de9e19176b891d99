#include "app/master/drug_files.h"

#include "app/core/module.h"
#include "runtime/files/folder.h"
#include "runtime/files/record_file.h"
#include "runtime/files/single_record.h"
#include "runtime/files/text_file.h"
#include "runtime/text/text.h"

namespace palvex {

namespace {

constexpr const char* kOptionFile = "DAIAG_HYOUJI_CHE";
constexpr rt::Field kFlagField{0, 50};
// After the flag's own field: the user key of the terminal that set it.
constexpr rt::Field kFlagOwnerField{50, 200};

std::string flagRecord(const std::string& value, const std::string& owner)
{
    std::string record = rt::freshRecord(rt::RecordFile::DEFAULT_RECORD_LENGTH);
    rt::putField(record, kFlagField, value);
    if (!owner.empty())
        rt::putField(record, kFlagOwnerField, owner);
    return record;
}

EditFlag flagOf(const std::string& record)
{
    return {rt::fieldValue(record, kFlagField), rt::fieldValue(record, kFlagOwnerField)};
}

// A data root's first editor finds no flag file; a locked read needs record 1 to be there.
void ensureFlagRecord(const std::string& path)
{
    rt::RecordFile file(path, rt::RecordFile::Mode::Create);
    if (file.size() == 0)
        file.write(1, flagRecord("0", ""));
}

void writeFlag(const std::string& value, const std::string& owner)
{
    rt::RecordFile file(editFlagPath(), rt::RecordFile::Mode::Create);
    file.write(1, flagRecord(value, owner));
}

} // namespace

std::string drugSetPath(int n)
{
    return dataPath("DEF_DATA\\SET_" + std::to_string(n));
}

std::string drugSetDefaultCaption(int n)
{
    const std::string number = std::to_string(n);
    return std::string(kDrugSetWord) + " " + (n < 10 ? rt::digitsToWide(number) : number);
}

std::string drugSetDefaultName(int n)
{
    return std::string(kDrugSetWord) + "  " + rt::digitsToWide(std::to_string(n));
}

bool drugSetNameUnset(const std::string& name)
{
    return name.empty() || name.find(kDrugSetWord) != std::string::npos;
}

std::optional<DrugSet> readDrugSet(int n)
{
    const std::string path = drugSetPath(n);
    if (!rt::fileExists(path))
        return std::nullopt;
    const std::string bytes = rt::readFileBytes(path);
    const std::vector<std::string_view> lines = rt::sjisLines(bytes);
    DrugSet set;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > DRUG_SET_LINE_MAX_BYTES) {
            set.tooLongLine = int(i) + 1;
            return set;
        }
    }
    if (!lines.empty())
        set.name = rt::trimBlanks(rt::fromSjis(lines.front()));
    for (size_t i = 1; i < lines.size(); ++i)
        set.lines.push_back(rt::fromSjis(lines[i]));
    return set;
}

std::string readDrugSetName(int n)
{
    const std::string path = drugSetPath(n);
    if (!rt::fileExists(path))
        return {};
    const std::string bytes = rt::readFileBytes(path);
    const std::vector<std::string_view> lines = rt::sjisLines(bytes);
    if (lines.empty())
        return {};
    const std::string_view first = lines.front().substr(0, DRUG_SET_LINE_MAX_BYTES + 1);
    return rt::trimBlanks(rt::leftB(rt::fromSjis(first), int(DRUG_SET_LINE_MAX_BYTES)));
}

void writeDrugSet(int n, const std::string& name, const std::vector<std::string>& lines)
{
    std::vector<std::string> file{name};
    file.insert(file.end(), lines.begin(), lines.end());
    rt::writeFileBytesReplacing(drugSetPath(n), rt::linesBytes(file));
}

bool EditFlag::set() const
{
    return rt::val(value) > 0;
}

bool EditFlag::heldByOther() const
{
    return set() && owner != M.USER_KEY;
}

std::string editFlagPath()
{
    return dataPath("DEF_DATA\\YAKU_FOM");
}

EditFlag readEditFlag()
{
    const std::string path = editFlagPath();
    if (!rt::fileExists(path))
        return {};
    rt::RecordFile file(path, rt::RecordFile::Mode::Create);
    if (file.size() == 0)
        return {};
    return flagOf(file.read(1));
}

bool takeEditFlag()
{
    const std::string path = editFlagPath();
    ensureFlagRecord(path);
    rt::RecordFile file(path, rt::RecordFile::Mode::MustExist);
    if (flagOf(file.read(1)).heldByOther())
        return false;   // closing the file releases the lock
    file.write(1, flagRecord("1", M.USER_KEY));
    return true;
}

void releaseEditFlag()
{
    const std::string path = editFlagPath();
    if (!rt::fileExists(path)) {
        writeFlag("0", "");
        return;
    }
    ensureFlagRecord(path);
    rt::RecordFile file(path, rt::RecordFile::Mode::MustExist);
    if (flagOf(file.read(1)).heldByOther())
        return;
    file.write(1, flagRecord("0", ""));
}

void clearEditFlag()
{
    writeFlag("0", "");
}

std::string readDaiagOption()
{
    const auto value = rt::readSettingFile(kOptionFile);
    return value ? *value : std::string("0");
}

void writeDaiagOption(const std::string& value)
{
    rt::writeSettingFile(kOptionFile, rt::trimBlanks(value));
}

} // namespace palvex
