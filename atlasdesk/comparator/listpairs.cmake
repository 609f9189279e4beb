# The list pairs: the matching of one object kind of two documents, part of the design
# model library.
target_sources(atlasdesk_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ListPairs.cpp ${CMAKE_CURRENT_LIST_DIR}/ListPairs.h
    ${CMAKE_CURRENT_LIST_DIR}/ListPairReports.cpp ${CMAKE_CURRENT_LIST_DIR}/ListPairReports.h)
