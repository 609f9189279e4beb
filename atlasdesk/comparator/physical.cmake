# The physical comparison's units: hashed objects and the readers of documents as drawn.
target_sources(atlasdesk_model PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HashedObjects.cpp ${CMAKE_CURRENT_LIST_DIR}/HashedObjects.h
    ${CMAKE_CURRENT_LIST_DIR}/PhysicalReaders.cpp ${CMAKE_CURRENT_LIST_DIR}/PhysicalReaders.h)
