/** Build switch: true in this product, which keeps everything on the device. */
declare const LOCAL_ONLY: boolean;
