/*
 * Keeps a position for each index number and turns every search or step into a move of that
 * position, handing back the data-file offset stored there. Initialise must succeed before
 * OpenIndexFile, which ties one loaded file to two neighbouring slots. Lookups first pass through
 * OpenSlot, which sets the error code, and those that move by position end in MoveTo, where the
 * bounds are checked.
 */
#include "tarvo/gazetteer/keyed_index_manager.h"

#include <cstring>

#include "tarvo/gazetteer/keyed_index_format.h"

namespace tarvo {

namespace code = keyed_index_code;

int KeyedIndexManager::Initialise() {
    if (m_initialised) return m_errorCode = code::kAlreadyInitialised;
    m_initialised = true;
    return m_errorCode = code::kOk;
}

int KeyedIndexManager::OpenIndexFile(std::uint16_t fileNumber, const std::string& fileName) {
    if (!m_initialised) return m_errorCode = code::kNotInitialised;
    if (fileNumber >= kFileNumbers) return m_errorCode = code::kBadFileNumber;
    // A file takes two index numbers, so both must be free: with one open at 2, opening at 1 or 3
    // gives 46, while 4 works.
    if (m_indexes[fileNumber].keys != nullptr || m_indexes[fileNumber + 1].keys != nullptr)
        return m_errorCode = code::kFileNumberInUse;

    int result = code::kOk;
    std::unique_ptr<detail::KeyedIndexFile> file = detail::KeyedIndexFile::Load(fileName, result);
    if (!file) return m_errorCode = result;
    for (std::uint16_t i = 0; i < keyed_index_format::kIndexCount; ++i)
        m_indexes[fileNumber + i] = IndexSlot{&file->Index(i), kNoPosition};
    // The slots point into the loaded object itself; moving the unique_ptr leaves that object
    // where it is, so they stay valid.
    m_files[fileNumber] = std::move(file);
    return m_errorCode = code::kOk;
}

int KeyedIndexManager::CloseFile(std::uint16_t fileNumber) {
    // Only the number used for opening closes a file: one opened at 2 also answers as index 3, but
    // closing 3 is refused.
    if (fileNumber >= kFileNumbers || !m_files[fileNumber]) return m_errorCode = code::kBadFileNumber;
    for (std::uint16_t i = 0; i < keyed_index_format::kIndexCount; ++i) m_indexes[fileNumber + i] = IndexSlot{};
    m_files[fileNumber].reset();
    return m_errorCode = code::kOk;
}

std::size_t KeyedIndexManager::KeyLength(std::uint16_t index) const {
    if (index >= kIndexNumbers || m_indexes[index].keys == nullptr) return 0;
    return m_indexes[index].keys->KeyLength();
}

KeyedIndexManager::IndexSlot* KeyedIndexManager::OpenSlot(std::uint16_t index) {
    if (index >= kIndexNumbers || m_indexes[index].keys == nullptr) {
        m_errorCode = code::kIndexNotOpen;
        return nullptr;
    }
    m_errorCode = code::kOk;
    return &m_indexes[index];
}

std::uint32_t KeyedIndexManager::MoveTo(IndexSlot& slot, std::size_t position, std::uint8_t* key) {
    // Catches both a search past the last key and a step off the end, before anything is written.
    // With 3 entries and position 2, Next asks for 3 and gets 0; Previous then reaches entry 1.
    if (position >= slot.keys->Count()) return NotFound();
    slot.position = position;
    std::memcpy(key, slot.keys->Key(position), slot.keys->KeyLength());
    return slot.keys->Offset(position);
}

std::uint32_t KeyedIndexManager::NotFound() {
    m_errorCode = code::kOk;
    return 0;
}

std::uint32_t KeyedIndexManager::FirstKeyAtOrAfter(std::uint16_t index, const std::uint8_t* target, std::uint8_t* key) {
    IndexSlot* slot = OpenSlot(index);
    if (slot == nullptr) return 0;
    return MoveTo(*slot, slot->keys->LowerBound(target), key);
}

std::uint32_t KeyedIndexManager::KeyEqual(std::uint16_t index, const std::uint8_t* key) {
    IndexSlot* slot = OpenSlot(index);
    if (slot == nullptr) return 0;
    const std::size_t position = slot->keys->LowerBound(key);
    // LowerBound may stop at a greater key or at Count(), so the range is tested before the bytes
    // are compared.
    if (position >= slot->keys->Count() || std::memcmp(slot->keys->Key(position), key, slot->keys->KeyLength()) != 0)
        return NotFound();
    slot->position = position;
    return slot->keys->Offset(position);
}

std::uint32_t KeyedIndexManager::Next(std::uint16_t index, std::uint8_t* key) {
    IndexSlot* slot = OpenSlot(index);
    if (slot == nullptr) return 0;
    // With no position yet there is nothing to step from.
    if (slot->position == kNoPosition) return NotFound();
    // Adding 1 to kNoPosition would wrap to 0 and wrongly reach the first entry, hence the check
    // above.
    return MoveTo(*slot, slot->position + 1, key);
}

std::uint32_t KeyedIndexManager::Previous(std::uint16_t index, std::uint8_t* key) {
    IndexSlot* slot = OpenSlot(index);
    if (slot == nullptr) return 0;
    if (slot->position == kNoPosition || slot->position == 0) return NotFound();
    return MoveTo(*slot, slot->position - 1, key);
}

std::uint32_t KeyedIndexManager::First(std::uint16_t index, std::uint8_t* key) {
    IndexSlot* slot = OpenSlot(index);
    if (slot == nullptr) return 0;
    return MoveTo(*slot, 0, key);
}

std::uint32_t KeyedIndexManager::Last(std::uint16_t index, std::uint8_t* key) {
    IndexSlot* slot = OpenSlot(index);
    if (slot == nullptr) return 0;
    // Count() - 1 would wrap on an empty index; First needs no such test, since MoveTo refuses
    // position 0 there.
    if (slot->keys->Count() == 0) return NotFound();
    return MoveTo(*slot, slot->keys->Count() - 1, key);
}

}  // namespace tarvo
