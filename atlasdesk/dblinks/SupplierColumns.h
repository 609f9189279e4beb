// The names of the numbered supplier columns of database records, and the way a name maps
// back to the number of its supplier link (numbered from 0 here, from 1 in every name).
// The rules are the supplier parameters' own: these are their encoders under the names the
// database links use.
#pragma once

#include "rtl/supplier/Rt_SupplierManager.h"

namespace atlasdesk {

inline QString SupplierColumnName(int32_t N) {
    return EncodeSupplierNameParameterName(N);
}
inline QString SupplierPartNumberColumnName(int32_t N) {
    return EncodeSupplierPartNumberParameterName(N);
}
inline QString SupplierManufacturerColumnName(int32_t N) {
    return EncodeManufacturerNameParameterName(N);
}
inline QString SupplierManufacturerPartNumberColumnName(int32_t N) {
    return EncodeManufacturerPartNumberParameterName(N);
}
inline QString SupplierStockColumnName(int32_t N) {
    return EncodeSupplierStockParameterName(N);
}
inline QString SupplierUnitPriceColumnName(int32_t N) {
    return EncodeSupplierUnitPriceParameterName(N);
}
inline QString SupplierSubtotalColumnName(int32_t N) {
    return EncodeSupplierSubtotalParameterName(N);
}
inline QString SupplierOrderQtyColumnName(int32_t N) {
    return EncodeSupplierOrderQtyParameterName(N);
}
inline QString SupplierCurrencyColumnName(int32_t N) {
    return EncodeSupplierCurrencyParameterName(N);
}
inline int32_t SupplierColumnIndex(const QString& Name) {
    return DecodeSupplierNameParameterName(Name);
}
inline int32_t SupplierPartNumberColumnIndex(const QString& Name) {
    return DecodeSupplierPartNumberParameterName(Name);
}
inline int32_t SupplierLinkIndexOfParameter(const QString& Name) {
    return DecodeParameterForSourceRelationship(Name);
}
inline bool IsSupplierLinkParameter(int32_t N, const QString& Name) {
    return IsEncodedParameterForSourceRelationship(N, Name);
}
inline QString SupplierParameterColumnName(const QString& Name, int32_t N) {
    return GetEncodedParameterName(Name, N);
}
inline QString SupplierPricingText(ISupplierSourceRelationship* Relationship) {
    return GetPricingParameterValueForSourceRelationship(Relationship);
}

} // namespace atlasdesk
