/*
 * Writes a record text to a stream through its view().
 */
#include <zorvik/RecordText.h>

#include <ostream>

namespace mbus {

std::ostream& operator<<(std::ostream& out, const RecordText& text) { return out << text.view(); }

} // namespace mbus
